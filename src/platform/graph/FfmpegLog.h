#pragma once

// FFmpeg's own messages (a decoder's chatter on damaged data, a demuxer's notes) go to the
// "kestrin.ffmpeg" logging category at the debug level: shown with --verbose, silent otherwise,
// where the program's own failure reports say what went wrong once. Call once at start.
namespace FfmpegLog
{

void Route();

} // namespace FfmpegLog
