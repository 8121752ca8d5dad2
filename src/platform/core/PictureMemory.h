#pragma once

// Pictures come and go in blocks of megabytes (8 MB for a 1080p frame). By default the C library
// maps most such blocks afresh and hands freed heap back to the kernel, so every new picture
// faults its pages in one by one: a third of a grab's time. This makes blocks up to 32 MB come
// from the heap and keeps up to 256 MB of freed heap for the next pictures. The heap is one for
// all threads: the library's heaps per thread would each keep their own freed memory, out of reach
// of the decoders on other threads (decoding threads come and go with every stop and start, and a
// second decoder runs in the background), so memory in use would grow well beyond what pictures
// need. Call first thing in main().
void KeepPictureMemory();
