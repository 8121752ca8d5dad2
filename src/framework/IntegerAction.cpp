/*
 * Implements the integer setting: parses text into a value, builds clamping admit functions,
 * formats the macro argument, and moves the value to and from the preferences store and script
 * arguments.
 */
#include "IntegerAction.h"

#include "TextConversion.h"

#include <algorithm>

void TIntegerAction::SetFromText(const QString &text)
{
    const std::optional<int> number = TextToInteger(text);
    if (!number)
        WarnTaken(text, QStringLiteral("which is not a whole number from -2147483648 to 2147483647"),
                  QStringLiteral("-1"));
    // Unparsable text falls back to -1, matching the replacement named in the warning above.
    SetValue(number.value_or(-1));
}

std::function<int(const int &)> TIntegerAction::Within(int minimum, int maximum) const
{
    // The lambda captures this, so it must not outlive the action. For example, Within(0, 100)
    // given 150 warns and returns 100.
    return [this, minimum, maximum](const int &value) {
        const int taken = std::clamp(value, minimum, maximum);
        if (taken != value)
            WarnTaken(QString::number(value), QStringLiteral("outside %1 to %2").arg(minimum).arg(maximum),
                      QString::number(taken));
        return taken;
    };
}

QString TIntegerAction::MacroArguments() const
{
    return QStringLiteral("(%1);").arg(value_);
}

int TIntegerAction::ReadPreference(TPreferencesStore &store, const int &defaultValue)
{
    return store.ReadInteger(ScriptName, defaultValue);
}

bool TIntegerAction::WritePreference(TPreferencesStore &store, const int &value)
{
    return store.WriteInteger(ScriptName, value);
}

int TIntegerAction::FromScriptArguments(const QVariantList &arguments) const
{
    // A missing first argument, or one that does not convert, yields 0 from toInt.
    return arguments.value(0).toInt();
}
