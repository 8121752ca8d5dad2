#pragma once

#include <QString>
#include <QStringList>

// What each of the program's actions is for, told to a user: the comments the help window shows
// and the group under which "--help" lists the action's switch.
namespace ActionComments
{

// The groups of "--help", in the order it lists them.
enum class Group { Files, Navigation, Images, Inlay, Sound, Video, Intervalometer, Scripts, Program };
constexpr Group Groups[] = {Group::Files, Group::Navigation,     Group::Images,  Group::Inlay,  Group::Sound,
                            Group::Video, Group::Intervalometer, Group::Scripts, Group::Program};

QString GroupTitle(Group group);

// The group of the action named `name` (its row name, "naGrab"); Program for an unknown name.
Group GroupOf(const QString &name);

// The comment of the action named `name`, one text per line; empty for an unknown name.
QStringList CommentOf(const QString &name);

} // namespace ActionComments
