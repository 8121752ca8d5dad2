#pragma once

#include <QString>

// What an operation of the session gives back: done, or failed with the reason a user is told
// (the same text the window shows and a command-line job prints).
struct SessionResult {
    bool ok = true;
    QString reason;

    static SessionResult Done() { return {}; }
    static SessionResult Failed(const QString &why) { return {false, why}; }
    explicit operator bool() const { return ok; }
};
