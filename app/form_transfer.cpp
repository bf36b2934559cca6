/*
 * Copies a setup record into the window's controls and back, driven by three tables that pair a
 * record field with its control: check boxes, number boxes and sequence texts. Both directions
 * walk the same tables, so a new field needs one entry to travel both ways. FormToSetup leaves
 * record fields outside the tables as they are, which is why its target has to hold a setup
 * already.
 */
#include "app/form_transfer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "app/application_title.h"
#include "app/clamping_spin_box.h"
#include "app/language.h"
#include "core/message_text.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "ui_settings.h"

namespace {

struct FlagControl {
  uint8_t T_setup_data::*field;
  QCheckBox* Ui::TfrmSettings::*control;
};

struct LimitControl {
  uint8_t T_setup_data::*field;
  ClampingSpinBox* Ui::TfrmSettings::*control;
};

constexpr FlagControl kFlags[] = {
    {&T_setup_data::track1, &Ui::TfrmSettings::cbTrack1},
    {&T_setup_data::track2, &Ui::TfrmSettings::cbTrack2},
    {&T_setup_data::track3, &Ui::TfrmSettings::cbTrack3},
    {&T_setup_data::aamva, &Ui::TfrmSettings::cbAAMVA},
    {&T_setup_data::checksum, &Ui::TfrmSettings::cbTransmCheckSum},
    {&T_setup_data::bf_checksum, &Ui::TfrmSettings::cbBF_SpecialCheckSumMode},
};

constexpr LimitControl kLimits[] = {
    {&T_setup_data::min_chars, &Ui::TfrmSettings::seMinChars},
    {&T_setup_data::max_chars, &Ui::TfrmSettings::seMaxChars},
    {&T_setup_data::from_pos, &Ui::TfrmSettings::seFromPos},
    {&T_setup_data::chars_to_send, &Ui::TfrmSettings::seNumofCharsToSend},
};

// Slots 1 to 5 and the text of the control that shows each; slot 0 is never transferred.
struct SlotText {
  int slot;
  QString (*get)(Ui::TfrmSettings&);
  void (*set)(Ui::TfrmSettings&, const QString&);
};

const SlotText kSlotTexts[] = {
    {1, [](Ui::TfrmSettings& ui) { return ui.lblTrack2Preamble->text(); },
     [](Ui::TfrmSettings& ui, const QString& text) { ui.lblTrack2Preamble->SetSequence(text); }},
    {2, [](Ui::TfrmSettings& ui) { return ui.edTrack3Preamble->text(); },
     [](Ui::TfrmSettings& ui, const QString& text) { ui.edTrack3Preamble->setText(text); }},
    {3, [](Ui::TfrmSettings& ui) { return ui.edTrack1Postamble->text(); },
     [](Ui::TfrmSettings& ui, const QString& text) { ui.edTrack1Postamble->setText(text); }},
    {4, [](Ui::TfrmSettings& ui) { return ui.lblTrack2Postamble->text(); },
     [](Ui::TfrmSettings& ui, const QString& text) { ui.lblTrack2Postamble->SetSequence(text); }},
    {5, [](Ui::TfrmSettings& ui) { return ui.edTrack3Postamble->text(); },
     [](Ui::TfrmSettings& ui, const QString& text) { ui.edTrack3Postamble->setText(text); }},
};

// A text the user did not change keeps its bytes: code page 1255 leaves some bytes undefined,
// and those would not survive decoding and encoding again.
void StoreSlotText(const QString& text, ShortStr& field) {
  // The comparison is with what the field decodes to, so the field must still hold the bytes the
  // control was filled from; in a blank record a non-empty text would be encoded anew. One changed
  // character re-encodes the whole text.
  if (text != ShortStrToString(field)) StringToShortStr(text, field);
}

}  // namespace

void FormTransfer::SetupToForm() {
  const T_setup_data& setup = records_.setup_data;
  Ui::TfrmSettings& ui = controls_;
  // A non-zero byte ticks the box and FormToSetup writes back 1, so a stored 5 becomes 1 after a
  // round trip.
  for (const FlagControl& flag : kFlags) (ui.*flag.control)->setChecked(setup.*flag.field != 0);
  // setValue brings a number outside the control's range to the nearest limit, and FormToSetup
  // then stores that limit instead of the record's number.
  for (const LimitControl& limit : kLimits) (ui.*limit.control)->setValue(setup.*limit.field);
  for (const SlotText& slot : kSlotTexts)
    slot.set(ui, ShortStrToString(setup.sequences[slot.slot].text));
  ShowSetupCaption();
}

void FormTransfer::FormToSetup() { FormToSetup(records_.setup_data); }

void FormTransfer::FormToSetup(T_setup_data& setup) {
  Ui::TfrmSettings& ui = controls_;
  for (const FlagControl& flag : kFlags)
    setup.*flag.field = (ui.*flag.control)->isChecked() ? 1 : 0;
  // The cast keeps the low eight bits, so it relies on control maximums of 255 or less: 300 would
  // be stored as 44.
  for (const LimitControl& limit : kLimits)
    setup.*limit.field = static_cast<uint8_t>((ui.*limit.control)->value());
  for (const SlotText& slot : kSlotTexts)
    StoreSlotText(slot.get(ui), setup.sequences[slot.slot].text);
}

void FormTransfer::ShowSetupCaption() {
  // The name is read at this moment, so a change of setup file shows only after another call.
  window_.setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") +
                         IsolatedText(CurrentSetupFileName(records_)));
}
