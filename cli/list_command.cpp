/*
 * Scans the HID devices once and prints them as text or as a JSON array. Execute sets up the
 * emulated and system sources, lets an event loop run until the controller reports a change,
 * checks the device choice and then formats the list. Both formats decide what is a reader in the
 * same way, from the device's name and feature report length.
 */
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "backends/emulated/emulated_reader.h"
#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/device_choice.h"
#include "core/hex_text.h"
#include "core/system_text.h"
#include "device/device_identity.h"
#include "device/hid_device_controller.h"
#include "startup/device_sources.h"
#include "startup/emulate_option.h"

namespace {

// The strings go in unescaped, unlike in the text form: the JSON writer does its own quoting.
QJsonObject DeviceAsJson(const HidDeviceInfo& device) {
  const QString name = DeviceName(device);
  return {
      {"name", name},
      {"path", device.path},
      {"vendor_id", HexWord(device.vendor_id)},
      {"product_id", HexWord(device.product_id)},
      {"feature_report_length", device.feature_report_length},
      {"reader", LooksLikeReader(name, device.feature_report_length)},
      {"can_open", device.can_open},
      {"open_error", device.open_error},
  };
}

QString DevicesAsText(const std::vector<HidDeviceInfo>& devices) {
  if (devices.empty()) return QStringLiteral("No HID devices attached.\n");
  QString text;
  for (const HidDeviceInfo& device : devices) {
    const QString name = DeviceName(device);
    // Both values are filled in by a single arg call, so a "%2" inside a device's name is not
    // taken for a placeholder.
    text += QStringLiteral("%1%2\n").arg(EscapedSystemText(name),
                                         LooksLikeReader(name, device.feature_report_length)
                                             ? QStringLiteral("  [reader]")
                                             : QString());
    text += QStringLiteral("  %1  VID=%2 PID=%3  feature report %4 bytes  %5\n")
                .arg(EscapedSystemText(device.path), HexWord(device.vendor_id),
                     HexWord(device.product_id))
                .arg(device.feature_report_length)
                .arg(device.can_open ? QStringLiteral("can be opened")
                                     : QStringLiteral("cannot be opened"));
    // The reason gets a line of its own, and only for a device that cannot be opened.
    if (!device.can_open)
      text += QStringLiteral("  %1\n").arg(EscapedSystemText(device.open_error));
  }
  return text;
}

class ListCommand : public Command {
 public:
  ListCommand()
      : Command({QStringLiteral("list"),
                 QStringLiteral("[options]"),
                 QStringLiteral("the attached HID devices"),
                 QStringLiteral("Lists the attached HID devices: which one is the reader, and "
                                "whether this user may open each."),
                 {kExitOk, kExitFailure, kExitReaderNotFound},
                 QStringLiteral("Listing")}) {
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON array."));
  }

 protected:
  int Execute() override {
    if (!Operands().isEmpty()) return UsageError(QStringLiteral("takes no file or other argument"));
    QString error;
    // Declared before the controller and so destroyed after it: the emulated readers outlast the
    // controller that is given them as sources.
    auto readers = CreateEmulatedReaders(EmulateValues(), &error);
    if (!readers) return Fail(kExitFailure, error);

    HidDeviceController controller;
    AddDeviceSources(controller, *readers, Context().system_devices);
    // The sources and the path must be set before the loop starts, as the first scan runs inside
    // it.
    controller.ListOnly(DevicePath());
    // The first scan runs once the event loop does.
    QEventLoop loop;
    // Connected before exec, since this signal is what ends the loop.
    QObject::connect(&controller, &HidDeviceController::DeviceChange, &loop, &QEventLoop::quit);
    loop.exec();
    // Checked only now, because the device list is not filled until the scan has run.
    if (const QString problem = DeviceChoiceProblem(controller, DevicePath()); !problem.isEmpty())
      return Fail(kExitReaderNotFound, problem);

    const std::vector<HidDeviceInfo> devices = controller.Devices();
    if (IsSet(QStringLiteral("json"))) {
      QJsonArray list;
      for (const HidDeviceInfo& device : devices) list.append(DeviceAsJson(device));
      // Compact form keeps the whole array on one line; with no devices it is "[]".
      Output().Out(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    } else {
      Output().Out(DevicesAsText(devices));
    }
    // An empty list is still a success, as long as the device choice raised no problem.
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeListCommand() { return std::make_unique<ListCommand>(); }
