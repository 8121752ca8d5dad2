/*
 * Applies three glibc mallopt settings; the shifts give 32 MiB and 256 MiB.
 */
#include "PictureMemory.h"

#include <malloc.h>

void KeepPictureMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_ARENA_MAX, 1);
}
