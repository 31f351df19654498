#include "platform/foundation/Bundle.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Bundle& bundle = Bundle::mainBundle();
    QLabel window(QStringLiteral("%1 %2")
                      .arg(bundle.objectForInfoDictionaryKey("CFBundleDisplayName").toString(),
                           bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString()));
    window.setAlignment(Qt::AlignCenter);
    window.resize(390, 844);
    window.show();
    return app.exec();
}
