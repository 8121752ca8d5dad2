/*
 * Gives a button-bar gap widget no frame, so it draws nothing.
 */
#include "KSSeparator.h"

TKSSeparator::TKSSeparator(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}
