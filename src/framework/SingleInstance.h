#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// One window for the files a desktop opens: the window serves a name on the session bus, and a
// later start whose command line only opens files hands them to it and ends. Any other command
// line (a grab, /quit, /exec, a script, a setting) runs in a program of its own, as does every
// start when the session has no bus or no window serves. UI thread only.
class TSingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.marvotessaly.Kestrin.Window")
  public:
    // The name a serving window holds on the session bus, and the path of its object.
    static const QString ServiceName, ObjectPath;

    // The files a command line (the arguments after the program's name) opens, as absolute
    // paths, when opening files is all it does: bare paths and the open switch with a value. An
    // empty list for no arguments; none for a command line that does anything else.
    static std::optional<QStringList> FilesToOpen(const QStringList &arguments);

    // Hands `files` to the serving window; true when it took them. False, with the reason at
    // debug level, when there is no bus, no window serves, or it refused or did not answer.
    static bool HandOver(const QStringList &files);

    explicit TSingleInstance(QObject *owner = nullptr);
    ~TSingleInstance() override;

    // Takes the name on the session bus, so that later starts hand their files here, or gives
    // it up. Taking it fails (the reason at debug level) without a bus or when another window
    // holds it. Returns whether the window serves afterwards.
    bool Serve(bool on);
    bool Serving() const { return serving_; }

    // Whether handed files may be opened now: a window busy with a command line refuses them.
    std::function<bool()> CanOpen;
    // Opens a file handed over. The files open one after the other, from the next turn of the
    // event loop (after the answer left); files handed over while one opens (its error message
    // on screen, say) wait for it.
    std::function<void(const QString &file)> OnOpen;

  public slots:
    // Called over the bus by a later start: accepts absolute paths only.
    Q_SCRIPTABLE bool Open(const QStringList &files);

  private:
    void OpenPending();

    bool serving_ = false;
    QStringList pending_;
    bool opening_ = false;
};
