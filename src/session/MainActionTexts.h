#pragma once

class TCustomKSActionList;

// Gives the main window's commands and switches the captions and hints its menus, buttons and
// help show.
void GiveMainActionTexts(const TCustomKSActionList &main);
