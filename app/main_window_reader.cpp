/*
 * Connects the window to the attached devices and to the programming runs. The controller's
 * signals arrive here: a device change rebuilds the device list, whose callback then copies it
 * into the list box, while arrivals and removals touch only the status bar. The two buttons hand
 * over to the programming object, which works on that same device list and on the window's setup
 * record. InitReaderProgramming has to come before any controller signal, since the handlers use
 * the list it creates.
 */
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "app/window_sequence_texts.h"
#include "core/message_text.h"
#include "core/system_text.h"
#include "device/device_identity.h"
#include "device/device_list.h"
#include "device/hid_device_controller.h"
#include "protocol/programming.h"
#include "ui_settings.h"

void TfrmSettings::InitReaderProgramming() {
  dev_list_ = std::make_unique<DeviceList>();
  dev_list_->SetOnChanged([this](DeviceList::Change change) {
    MirrorDevListBox(change == DeviceList::Change::Rebuilt);
  });
  // Built after the device list, which it is given by reference; the callback lets it bring the
  // window's edits into setup_data, the record it programs from.
  programming_ = std::make_unique<ReaderProgramming>(
      *dev_list_, ProgrammingContext{user_, waits_, *sequence_texts_}, records_->setup_data,
      [this] { FormToSetup(); });
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(ui_->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfrmSettings::SetHidCtl(std::unique_ptr<HidDeviceController> controller) {
  hid_ctl_ = std::move(controller);
  connect(hid_ctl_.get(), &HidDeviceController::DeviceChange, this,
          [this] { HidCtlDeviceChange(); });
  connect(hid_ctl_.get(), &HidDeviceController::Arrival, this,
          [this](const HidDeviceInfo& device) { HidCtrlArrival(device); });
  connect(hid_ctl_.get(), &HidDeviceController::Removal, this,
          [this](const HidDeviceInfo& device) { HidCtlRemoval(device); });
}

void TfrmSettings::HidCtlDeviceChange() { dev_list_->Rebuild(*hid_ctl_); }

// The hidden DevListBox shows what the device list holds: each name, its device and the
// selection.
void TfrmSettings::MirrorDevListBox(bool rebuilt) {
  QListWidget& box = *ui_->DevListBox;
  // Other changes leave the rows alone and only move the selection below.
  if (rebuilt) {
    box.clear();
    for (int index = 0; index < dev_list_->Count(); ++index) {
      // Passing the box as parent appends the item and makes the box its owner, so clear() deletes
      // it on the next rebuild.
      auto* item = new QListWidgetItem(EscapedSystemText(dev_list_->Text(index)), &box);
      item->setData(Qt::UserRole,
                    QVariant::fromValue(static_cast<void*>(dev_list_->Device(index))));
    }
  }
  // Set after the rows exist, because clear() also drops the current row.
  box.setCurrentRow(dev_list_->ItemIndex());
}

void TfrmSettings::HidCtrlArrival(const HidDeviceInfo& device) {
  const QString name = DeviceName(device);
  if (name.contains(QLatin1String("Kardivo II"), Qt::CaseSensitive))
    ui_->StatusBar1->showMessage(
        tr(" **  %1 Detected **").arg(IsolatedText(EscapedSystemText(name))));
}

// Any "Kardivo" device clears the text, though only a "Kardivo II" one sets it.
void TfrmSettings::HidCtlRemoval(const HidDeviceInfo& device) {
  if (DeviceName(device).contains(QLatin1String("Kardivo"), Qt::CaseSensitive))
    ui_->StatusBar1->clearMessage();
}

void TfrmSettings::DevListBoxClick() { programming_->SelectListedDevice(); }

// A run tells the user of its own outcome as it goes: its message boxes are the window's report.
void TfrmSettings::BitBtn1Click() {
  static_cast<void>(programming_->ProgramChosenSetup(CustomMode(), SetupRadioGroup().ItemIndex()));
  // Closing the window during a run only sets end_after_run_; the program exits here once no run
  // is busy, so a run is not cut off halfway.
  if (end_after_run_ && !programming_->ProgrammingBusy()) QCoreApplication::exit(0);
}

void TfrmSettings::Button1Click() { static_cast<void>(programming_->ReadReaderMemory()); }
