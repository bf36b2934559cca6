#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "reader/device_identity.h"
#include "reader/emulate_option.h"
#include "reader/emulated_reader.h"
#include "reader/hid_device_controller.h"

namespace {

QString Hex4(uint16_t value) {
  return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QJsonObject DeviceAsJson(const HidDeviceInfo& device) {
  const QString name = DeviceName(device);
  return {
      {"name", name},
      {"path", device.path},
      {"vendor_id", Hex4(device.vendor_id)},
      {"product_id", Hex4(device.product_id)},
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
    text += QStringLiteral("%1%2\n").arg(name, LooksLikeReader(name, device.feature_report_length)
                                                   ? QStringLiteral("  [reader]")
                                                   : QString());
    text += QStringLiteral("  %1  VID=%2 PID=%3  feature report %4 bytes  %5\n")
                .arg(device.path, Hex4(device.vendor_id), Hex4(device.product_id))
                .arg(device.feature_report_length)
                .arg(device.can_open ? QStringLiteral("can be opened")
                                     : QStringLiteral("cannot be opened"));
    if (!device.can_open) text += QStringLiteral("  %1\n").arg(device.open_error);
  }
  return text;
}

}  // namespace

int RunListCommand(const QStringList& args) {
  QStringList rest = args;
  const QStringList emulate_values = TakeEmulateReaderOptions(rest);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Lists the attached HID devices: which one is the reader, and whether this "
                     "user may open each."));
  parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON array.")});
  AddEmulateReaderOption(parser);
  if (const auto stop = ParseCommandArguments(parser, rest)) return *stop;
  if (!parser.positionalArguments().isEmpty()) {
    PrintError(QStringLiteral("kardivo list: takes no file or other argument"));
    return kExitFailure;
  }
  QString error;
  auto readers = CreateEmulatedReaders(emulate_values, &error);
  if (!readers) {
    PrintError(QStringLiteral("kardivo list: %1").arg(error));
    return kExitFailure;
  }

  HidDeviceController controller;
  for (const auto& reader : *readers) controller.AddEmulatedReader(reader.get());
  // The first scan runs once the event loop does.
  QEventLoop loop;
  QObject::connect(&controller, &HidDeviceController::DeviceChange, &loop, &QEventLoop::quit);
  loop.exec();

  const std::vector<HidDeviceInfo> devices = controller.Devices();
  if (parser.isSet(QStringLiteral("json"))) {
    QJsonArray list;
    for (const HidDeviceInfo& device : devices) list.append(DeviceAsJson(device));
    PrintOut(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
  } else {
    PrintOut(DevicesAsText(devices));
  }
  return kExitOk;
}
