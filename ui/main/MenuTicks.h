#pragma once
// The ticks of the main menu, kept here rather than in the QActions: Qt flips a checkable action's tick
// itself when it is triggered, but every handler of this menu sets its ticks explicitly. A trigger first
// puts the ticks back as they were (Restore), then the handler runs.
//
// Radio rule: ticking a radio item un-ticks every other radio item with the same parent and group;
// un-ticking never ticks another. Radio items are drawn with a bullet.

#include <vector>

class QAction;
class QActionGroup;
class QObject;

namespace quarnel {

class MenuTicks {
 public:
  static constexpr int NoGroup = -1;

  // action: checkable from now on, ticked as given. group: NoGroup or the radio group index (>= 0)
  // within parent.
  void Add(QAction* action, QObject* parent, int group, bool ticked);

  bool Ticked(const QAction* action) const;
  // Sets the tick by the radio rule; an item already in that state is left alone.
  void Set(QAction* action, bool ticked);
  void Invert(QAction* action);
  // Makes every action show the tick kept here.
  void Restore();

 private:
  struct Item {
    QAction* action;
    QObject* parent;
    int group;
    bool ticked;
  };
  Item* Find(const QAction* action);
  const Item* Find(const QAction* action) const;

  std::vector<Item> items_;
  std::vector<QActionGroup*> groups_;  // owned by their parent menus
};

}  // namespace quarnel
