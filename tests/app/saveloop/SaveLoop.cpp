// save-loop WRITER PATH: saves PATH through the program's writer WRITER (see SavingWriters.h)
// again and again, alternating its two contents and starting with content 1, until killed. The
// interrupted-save test starts it and kills it in the middle of saves, for the files the program
// itself cannot be made to save over and over.
#include "SavingWriters.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const SavingWriter *writer = arguments.size() == 3 ? FindSavingWriter(arguments[1]) : nullptr;
    if (!writer) {
        std::fprintf(stderr, "usage: save-loop image|settings|registry|script PATH\n");
        return 2;
    }
    for (int variant = 1;; variant = 1 - variant) {
        QString message;
        if (!writer->save(arguments[2], variant, message)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(message));
            return 1;
        }
    }
}
