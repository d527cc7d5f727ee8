// A program that publishes to the broker on the port given and runs until it
// is killed, so that a test sees the broker publish its will.
#include "core/MqttPublisher.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    TMqttSettings settings;
    settings.Enabled = true;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = args[1].toInt();
    settings.Prefix = args[2];
    TMqttDevice device;
    device.Signature.TypeNum = 45;
    device.Signature.PlantNumber = 123;
    device.TypeName = QStringLiteral("ПИ-4");
    device.Mode.Title = QStringLiteral("Два канала");
    device.Mode.LinesCount = 2;
    device.Mode.Lines = QStringList{QStringLiteral("Температура"), QStringLiteral("Т корпуса")};
    device.Mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("°C")};
    TMqttPublisher publisher(settings, QString());
    publisher.Open(device);
    publisher.AddValue(1, Now(), 1000);
    return app.exec();
}
