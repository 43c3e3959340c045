#include "ui/qt/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace ombrel {

void useQtTextsOf(Language language) {
    // One translator for the application, as Qt's texts are the
    // application's: installed while the window speaks Chinese.
    static QPointer<QTranslator> chinese;
    static bool installed = false;
    if (chinese.isNull()) {
        installed = false;
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return;
        }
        chinese = translator;
    }
    const bool wanted = language == Language::kChinese;
    if (wanted == installed) return;
    installed = wanted ? QCoreApplication::installTranslator(chinese) : !QCoreApplication::removeTranslator(chinese);
}

}  // namespace ombrel
