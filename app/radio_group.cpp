/*
 * Uses each direct radio button's position in the box as its id in an exclusive button group, so
 * that the checked id is the item index; the buttons must exist before construction.
 */
#include "app/radio_group.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>

RadioGroup::RadioGroup(QGroupBox* box)
    : box_(box),
      buttons_(new QButtonGroup(this)),
      items_(box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
  for (int i = 0; i < items_.size(); ++i) buttons_->addButton(items_[i], i);
  // idClicked follows user clicks, so SetItemIndex does not emit Clicked.
  connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::Clicked);
}

int RadioGroup::Count() const { return static_cast<int>(items_.size()); }

int RadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (index < 0 || items_.isEmpty()) {
    // An exclusive group never lets its last checked button go.
    QAbstractButton* checked = buttons_->checkedButton();
    if (checked == nullptr) return;
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
    return;
  }
  // With three buttons, index 7 checks the one at 2.
  items_[std::min(index, Count() - 1)]->setChecked(true);
}

QRadioButton* RadioGroup::Item(int index) const {
  return index >= 0 && index < Count() ? items_[index] : nullptr;
}
