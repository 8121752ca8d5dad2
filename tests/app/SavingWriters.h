#pragma once

#include <QString>

#include <vector>

// The program's file writers, each saving one of two large contents of its own kind, for the
// tests that interrupt or fail saves. The same code runs in the tests and in the save-loop
// helper that they kill while it saves (tests/app/saveloop).
struct SavingWriter {
    const char *name;     // "image", "settings", "registry", "script"
    const char *fileName; // the file it saves, as the program names such a file
    // Saves content `variant` (0 or 1) as `path` through the writer; false when it fails, with
    // the message the writer hands its caller, if any, in `message` (writers that only log their
    // failures leave it empty).
    bool (*save)(const QString &path, int variant, QString &message);
};

const std::vector<SavingWriter> &SavingWriters();
// nullptr for an unknown name.
const SavingWriter *FindSavingWriter(const QString &name);
