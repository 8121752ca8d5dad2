/*
 * Lets a later start hand the files of its command line to a window already running, over the
 * session bus. The start calls FilesToOpen and, when every argument only opens a file, sends the
 * list with HandOver; the running window has called Serve(true), and its Open queues what arrives.
 * OpenPending later empties the queue through OnOpen from the event loop.
 */
#include "SingleInstance.h"

#include "ActionCatalogue.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcInstance, "kestrin.instance", QtInfoMsg)

namespace
{

using ActionCatalogue::List;

// A window opening a big file may take a few seconds to answer; past this the start opens a
// window of its own.
constexpr int HandOverTimeoutMs = 5000;

// The switch names of every action, lower case, as the command line compares them.
QStringList SwitchNames()
{
    // A row with an empty switch name has no switch and is skipped.
    QStringList names;
    for (List list : {List::am, List::gpal, List::NavMan, List::vidman, List::audman, List::ficman,
                      List::al_script, List::ficman_script})
        for (const ActionCatalogue::Row &row : ActionCatalogue::Rows(list))
            if (*row.switchName)
                names << QString::fromUtf8(row.switchName).toLower();
    return names;
}

QString OpenSwitch()
{
    for (const ActionCatalogue::Row &row : ActionCatalogue::Rows(List::ficman))
        if (qstrcmp(row.name, "waOpenFile") == 0)
            return QString::fromUtf8(row.switchName).toLower();
    return QString();
}

// The file one argument opens, read as the command line reads it; empty when the argument does
// something else. A bare argument is a file; so is the open switch's value, and an existing
// absolute path that names no switch.
QString FileOf(const QString &argument)
{
    // An argument not starting with "+", "-" or "/" is a bare file; FilesToOpen skips empty
    // arguments before this.
    if (!QStringLiteral("+-/").contains(argument.at(0)))
        return argument;
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    const QString name = (equals < 0 ? argument.mid(1) : argument.mid(1, equals - 1)).toLower();
    if (name == OpenSwitch())
        return equals < 0 ? QString() : argument.mid(equals + 1);
    // "/home/a.avi" is a file only when it exists and "home/a.avi" is neither "quit" nor a switch
    // name; otherwise it stays a switch.
    const bool path = argument.startsWith(QLatin1Char('/')) && !name.isEmpty() &&
                      name != QLatin1String("quit") && !SwitchNames().contains(name) &&
                      QFileInfo::exists(argument);
    return path ? argument : QString();
}

} // namespace

const QString TSingleInstance::ServiceName = QStringLiteral("org.marvotessaly.Kestrin");
const QString TSingleInstance::ObjectPath = QStringLiteral("/org/marvotessaly/Kestrin");

std::optional<QStringList> TSingleInstance::FilesToOpen(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QString file = FileOf(argument);
        // One argument that does more than open a file keeps the whole command line in this start;
        // no arguments give an empty list, not nullopt.
        if (file.isEmpty())
            return std::nullopt;
        files << QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    }
    return files;
}

bool TSingleInstance::HandOver(const QStringList &files)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcInstance) << "No session bus, the program opens its own window:"
                            << bus.lastError().message();
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        ServiceName, ObjectPath, QStringLiteral("org.marvotessaly.Kestrin.Window"), QStringLiteral("Open"));
    call << files;
    // Blocks for up to HandOverTimeoutMs; an invalid reply means no window owns the name or none
    // answered in time.
    const QDBusReply<bool> reply = bus.call(call, QDBus::Block, HandOverTimeoutMs);
    if (!reply.isValid()) {
        qCDebug(lcInstance) << "No window took the files:" << reply.error().message();
        return false;
    }
    if (!reply.value())
        qCDebug(lcInstance) << "The running window refused the files (busy with a command line)";
    return reply.value();
}

TSingleInstance::TSingleInstance(QObject *owner) : QObject(owner) {}

TSingleInstance::~TSingleInstance()
{
    Serve(false);
}

// Returns whether the object now serves; asking for the current state changes nothing.
bool TSingleInstance::Serve(bool on)
{
    if (on == serving_)
        return serving_;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!on) {
        bus.unregisterService(ServiceName);
        bus.unregisterObject(ObjectPath);
        serving_ = false;
        return false;
    }
    if (!bus.isConnected()) {
        qCDebug(lcInstance) << "No session bus, later starts open windows of their own:"
                            << bus.lastError().message();
        return false;
    }
    // The object is registered before the name, so a start that finds the name can reach Open at
    // once; when the name is taken, the object is withdrawn again.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        qCDebug(lcInstance) << "Cannot serve on the session bus:" << bus.lastError().message();
        return false;
    }
    if (!bus.registerService(ServiceName)) {
        qCDebug(lcInstance) << "Another window serves the later starts:" << bus.lastError().message();
        bus.unregisterObject(ObjectPath);
        return false;
    }
    serving_ = true;
    return true;
}

bool TSingleInstance::Open(const QStringList &files)
{
    // FilesToOpen makes every path absolute, so a relative one is refused here.
    if (files.isEmpty() || !OnOpen || (CanOpen && !CanOpen()))
        return false;
    for (const QString &file : files)
        if (!QDir::isAbsolutePath(file))
            return false;
    pending_ += files;
    // The zero-delay timer opens the files after this call returns, so the waiting start gets its
    // reply first; files arriving meanwhile join the same queue.
    QTimer::singleShot(0, this, &TSingleInstance::OpenPending);
    return true;
}

void TSingleInstance::OpenPending()
{
    if (opening_)
        return; // called from within an opening: the loop below takes the file when it is done
    opening_ = true;
    while (!pending_.isEmpty())
        OnOpen(pending_.takeFirst());
    opening_ = false;
}
