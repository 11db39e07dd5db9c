/*
 * Keeps its own list of menu ticks and copies it onto the QActions, so that a tick Qt changed by
 * itself can be undone. Add registers an action, Set changes the list by the radio rule, and
 * Restore brings the actions back in line with the list. An action has to be added before its tick
 * can be read or changed.
 */
#include "ui/main/MenuTicks.h"

#include <QAction>
#include <QActionGroup>

#include <cassert>

namespace quarnel {

void MenuTicks::Add(QAction* action, QObject* parent, int group, bool ticked) {
  action->setCheckable(true);
  if (group != NoGroup) {
    // A Qt group with the same rule gives the item its bullet; the rule itself is kept by Set().
    QActionGroup* qtGroup = nullptr;
    for (const Item& item : items_) {
      if (item.parent == parent && item.group == group) qtGroup = item.action->actionGroup();
    }
    if (qtGroup == nullptr) {
      qtGroup = new QActionGroup(parent);
      qtGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    qtGroup->addAction(action);
  }
  // Stored unticked first, so that Set sees a change and clears the group's earlier items.
  items_.push_back(Item{action, parent, group, false});
  Set(action, ticked);
  // With ticked false, Set returns early; this call then clears a check the action already had.
  Restore();
}

// The pointer is into items_, so it does not outlast the next Add.
MenuTicks::Item* MenuTicks::Find(const QAction* action) {
  for (Item& item : items_) {
    if (item.action == action) return &item;
  }
  return nullptr;
}

const MenuTicks::Item* MenuTicks::Find(const QAction* action) const {
  for (const Item& item : items_) {
    if (item.action == action) return &item;
  }
  return nullptr;
}

bool MenuTicks::Ticked(const QAction* action) const {
  const Item* item = Find(action);
  assert(item != nullptr);
  return item != nullptr && item->ticked;
}

void MenuTicks::Set(QAction* action, bool ticked) {
  Item* target = Find(action);
  assert(target != nullptr);
  if (target == nullptr || target->ticked == ticked) return;
  target->ticked = ticked;
  if (ticked && target->group != NoGroup) {
    for (Item& other : items_) {
      if (&other != target && other.parent == target->parent && other.group == target->group) {
        other.ticked = false;
      }
    }
  }
  Restore();
}

void MenuTicks::Invert(QAction* action) { Set(action, !Ticked(action)); }

void MenuTicks::Restore() {
  // Un-tick first: a Qt group would otherwise un-tick what we are about to keep.
  for (const Item& item : items_) {
    if (!item.ticked && item.action->isChecked()) item.action->setChecked(false);
  }
  for (const Item& item : items_) {
    if (item.ticked && !item.action->isChecked()) item.action->setChecked(true);
  }
}

}  // namespace quarnel
