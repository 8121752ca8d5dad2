#pragma once

#include "CustomAbstractAction.h"

#include <QIcon>
#include <QString>

#include <initializer_list>

class TCustomKSActionList;

// The program's one list of 22 x 22 images, drawn from the SVG files compiled into the program,
// and which image each action shows. Outlines take the text colour of the application's palette,
// so they read on light and dark styles alike. The list is shared: the first user creates it,
// every user acquires and releases it, and the last release destroys it. UI thread only.
class TSharedImages
{
  public:
    static constexpr int ImageSize = 22;

    // The list, created by the first call; each call counts one more user.
    static TSharedImages &Acquire();
    // One user less; the list goes with the last.
    static void Release();
    static int UserCount();

    const TImageList &Images() const { return images_; }
    int Count() const { return int(images_.size()); }
    QIcon Icon(int index) const;

    // The image of the action `internalId` (in its checked state for a two-state action whose
    // image follows it), or -1 and an empty icon when it has none.
    static int ImageIndexOf(const QString &internalId, bool checked = false);
    QIcon ActionIcon(const QString &internalId, bool checked = false) const;

    // Gives the list this image list and each of its actions its image (both images of a
    // two-state action).
    void AssignImages(TCustomKSActionList &list) const;

    // The program's own picture, at any size.
    static QIcon ProgramIcon();

  private:
    TSharedImages();
    // The image drawn at each of `sizes` (in pixels).
    static QIcon Render(const QString &name, std::initializer_list<int> sizes);

    TImageList images_;
};
