// Encodes one picture to PNG again and again with the grab writer (SnapshotWriter::EncodePng)
// and with libavcodec's png encoder at its defaults, as the ffmpeg command would, from the same
// 24-bit RGB rows, and prints the median time and size of each and their ratio.
//   bench_png PICTURE [RUNS]
#include "session/SnapshotWriter.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{

struct Timing {
    double medianMs = 0;
    qsizetype bytes = 0;
};

// Runs `encode` `runs` times; the median time and the size of the last result.
Timing Measure(int runs, const std::function<qsizetype()> &encode)
{
    std::vector<double> times;
    qsizetype bytes = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        bytes = encode();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], bytes};
}

// libavcodec's png encoder on `rgb`, as `ffmpeg -i picture -c:v png` encodes it; 0 on failure.
qsizetype EncodeWithFfmpeg(const QImage &rgb)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    qsizetype bytes = 0;
    if (context && frame && packet) {
        context->width = frame->width = rgb.width();
        context->height = frame->height = rgb.height();
        context->pix_fmt = AV_PIX_FMT_RGB24;
        frame->format = AV_PIX_FMT_RGB24;
        context->time_base = AVRational{1, 25};
        if (avcodec_open2(context, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0) {
            for (int y = 0; y < rgb.height(); ++y)
                std::memcpy(frame->data[0] + y * frame->linesize[0], rgb.constScanLine(y), size_t(rgb.width()) * 3);
            if (avcodec_send_frame(context, frame) >= 0 && avcodec_receive_packet(context, packet) >= 0)
                bytes = packet->size;
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_png PICTURE [RUNS]\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    if (picture.isNull()) {
        std::fprintf(stderr, "bench_png: cannot read %s\n", argv[1]);
        return 1;
    }
    // Each side starts from the grabbed picture as the program holds it (32-bit RGB) and converts
    // it to the 24-bit rows it encodes.
    const QImage grabbed = picture.convertToFormat(QImage::Format_RGB32);
    const Timing ours = Measure(runs, [&] { return SnapshotWriter::EncodePng(grabbed).size(); });
    const Timing peer =
        Measure(runs, [&] { return EncodeWithFfmpeg(grabbed.convertToFormat(QImage::Format_RGB888)); });
    if (ours.bytes == 0 || peer.bytes == 0) {
        std::fprintf(stderr, "bench_png: an encoder failed\n");
        return 1;
    }
    std::printf("picture %dx%d, %d runs each, median\n", grabbed.width(), grabbed.height(), runs);
    std::printf("kestrin png: %8.2f ms  %9lld bytes\n", ours.medianMs, (long long)ours.bytes);
    std::printf("ffmpeg png:  %8.2f ms  %9lld bytes\n", peer.medianMs, (long long)peer.bytes);
    std::printf("ratios kestrin/ffmpeg: time %.2f  size %.2f\n", ours.medianMs / peer.medianMs,
                double(ours.bytes) / double(peer.bytes));
    return 0;
}
