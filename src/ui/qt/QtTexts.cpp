#include "ui/qt/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <cstring>

#include "text/MessageText.h"

namespace ombrel {
namespace {

// The words of Qt's Chinese translation that it lacks: Qt 6 asks for the
// file dialog's kinds under a context the translation does not have yet, so
// its Type column says "Folder" among Chinese words. Installed after that
// translation, it is asked first, and answers only for these.
class MissingChineseTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        static const struct {
            const char* source;
            MessageId id;
        } kKinds[] = {
            {"Folder", MessageId::kQtFolderKind},
            {"Drive", MessageId::kQtDriveKind},
            {"Shortcut", MessageId::kQtShortcutKind},
            {"Unknown", MessageId::kQtUnknownKind},
        };
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        for (const auto& kind : kKinds)
            if (std::strcmp(sourceText, kind.source) == 0)
                return QString::fromStdString(renderMessage({kind.id}, Language::kChinese));
        return {};
    }

    // Not a file's translations: QCoreApplication would take an empty one
    // as not installed.
    bool isEmpty() const override { return false; }
};

}  // namespace

void useQtTextsOf(Language language) {
    // One pair of translators for the application, as Qt's texts are the
    // application's: installed while the window speaks Chinese.
    static QPointer<QTranslator> chinese;
    static QPointer<QTranslator> missing;
    static bool installed = false;
    if (chinese.isNull() || missing.isNull()) {
        installed = false;
        delete chinese;
        delete missing;
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return;
        }
        chinese = translator;
        missing = new MissingChineseTexts(QCoreApplication::instance());
    }
    const bool wanted = language == Language::kChinese;
    if (wanted == installed) return;
    if (wanted) {
        // The later one is asked first.
        installed = QCoreApplication::installTranslator(chinese) && QCoreApplication::installTranslator(missing);
    } else {
        QCoreApplication::removeTranslator(missing);
        installed = !QCoreApplication::removeTranslator(chinese);
    }
}

}  // namespace ombrel
