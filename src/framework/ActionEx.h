#pragma once

#include "CustomAbstractAction.h"

#include <QPointer>
#include <QString>

// How a command-line argument began: "+" on, "-" off, "/" toggle or run, anything else bare.
enum TSwitchMode { smPlus, smMinus, smSlash, smBare };

// One pending command-line entry: the action it targets (not owned), the text after "=" and
// the mode.
class TActionEx
{
  public:
    TActionEx(TCustomAbstractAction *action, TSwitchMode mode, const QString &value)
        : Action(action), Value(value), Mode(mode)
    {
    }

    QPointer<TCustomAbstractAction> Action;
    QString Value;
    TSwitchMode Mode;
};
