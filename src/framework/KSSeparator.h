#pragma once

#include <QFrame>

// A blank member of a button bar: a gap whose width the window chooses. UI thread only.
class TKSSeparator : public QFrame
{
    Q_OBJECT
  public:
    explicit TKSSeparator(QWidget *parent = nullptr);
};
