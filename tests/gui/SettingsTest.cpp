// What the window remembers from one start to the next, and the desktop
// program's start: the file its command line names, and its settings.

#include <QSettings>
#include <QtTest>
#include <filesystem>

#include "TestRegistry.h"
#include "WindowFixture.h"
#include "app/StartArguments.h"
#include "text/MessageText.h"
#include "ui/qt/FitFormPanel.h"
#include "ui/qt/WindowSettings.h"

namespace ombrel {
namespace {

using test::cancelNextFileDialog;
using test::onNextModal;
using test::writeTwoColourBmp;

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // The old value is read in the initialiser list, before the body overwrites it; swapping the
    // two would make the destructor restore the test's own value.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    // A variable that was unset is unset again, not left empty, because programs can tell the two
    // apart.
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* name_;
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // is what separates them.
    bool had_;
    QByteArray old_;
};

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

    test::WindowFixture w;
    // Held by pointer so that a test can put a second QSettings object on the same file, as a new
    // start of the program would.
    std::unique_ptr<QSettings> settings;

    // The new object is built before the assignment destroys the old one. QSettings allows two
    // objects on one file in the same process.
    void newSettings() {
        settings = std::make_unique<QSettings>(QString::fromStdString(w.dir->file("ombrel.conf")),
                                               QSettings::IniFormat);
    }

private slots:
    void init() {
        // A failed QVERIFY returns from init at once, so newSettings, which needs the fixture's
        // folder, is not reached without a window.
        QVERIFY(w.open());
        newSettings();
    }
    void cleanup() {
        // QSettings writes pending changes when it is destroyed, so it goes before the fixture
        // that supplied its folder is closed.
        settings.reset();
        w.close();
    }

    // The first window is saved and destroyed before the second is built, so whatever the second
    // shows can have come only through the settings.
    void theWindowComesBackAsItWasLeft() {
        const QString photo = writeTwoColourBmp(*w.dir, "photo.bmp", 20, 20, qRgb(1, 2, 3), qRgb(4, 5, 6));
        w.browse(photo);
        w.typeInto(res::kHeightBox, QStringLiteral("413"));
        w.typeInto(res::kWidthBox, QStringLiteral("295"));
        w.shell->setLanguage(Language::kEnglish);
        FitFormPanel& panel = w.shell->panel();
        panel.kbMinBox()->setText(QStringLiteral("20"));
        panel.kbMaxBox()->setText(QStringLiteral("50"));
        panel.dpiBox()->setText(QStringLiteral("300"));
        panel.chooseCrop(true);
        panel.chooseBilinear(true);
        // The size checked below, 295 by 413, has to agree with this preset, since restoring drops
        // a preset that does not match the size.
        panel.choosePreset(QStringLiteral("1inch"));
        saveWindowSettings(*w.shell, *settings);
        settings->sync();
        // w.shell is null from here on, so the rest of the test works on `next` and the fixture's
        // helpers for the window no longer apply.
        w.shell.reset();

        newSettings();
        // The language is a constructor argument, so it is read from the settings before the
        // window exists; the other values are restored into the finished window.
        CompressDialogShell next(startLanguage(*settings));
        restoreWindowSettings(next, *settings);
        next.show();
        QVERIFY(QTest::qWaitForWindowActive(&next));
        QCOMPARE(next.language(), Language::kEnglish);
        QCOMPARE(next.windowTitle(), QStringLiteral("Registration Photo Compressor -- Corvane"));
        // The size is checked in the logic and again in the boxes, because restoring only one of
        // them would leave the window showing a size it does not use.
        QCOMPARE(next.logic().GetTargetHeight(), 413);
        QCOMPARE(next.logic().GetTargetWidth(), 295);
        QCOMPARE(qobject_cast<QLineEdit*>(next.control(res::kHeightBox))->text(), QStringLiteral("413"));
        QCOMPARE(qobject_cast<QLineEdit*>(next.control(res::kWidthBox))->text(), QStringLiteral("295"));
        QCOMPARE(next.panel().kbMinBox()->text(), QStringLiteral("20"));
        QCOMPARE(next.panel().kbMaxBox()->text(), QStringLiteral("50"));
        QCOMPARE(next.panel().dpiBox()->text(), QStringLiteral("300"));
        QVERIFY(next.panel().cropChosen());
        QVERIFY(next.panel().bilinearChosen());
        QVERIFY(next.panel().chosenPreset() != nullptr);
        QCOMPARE(QString::fromUtf8(next.panel().chosenPreset()->name), QStringLiteral("1inch"));
        // The file dialog opens in the folder of the last file.
        QString folder;
        // The answer is set up before the click, because the click does not return until the
        // dialog closes. That also keeps the captured reference to `folder` valid.
        onNextModal<QFileDialog>(w.answers.get(), [&](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(next.control(res::kBrowseButton)), Qt::LeftButton);
        QCOMPARE(folder, QFileInfo(photo).absolutePath());
    }

    // Each value is bad in its own way: a folder that does not exist, words where numbers belong,
    // a zero, a negative number and unknown names. One bad value must not stop the others from
    // being handled, so all are stored together.
    void settingsNoLongerValidKeepTheStartValues() {
        settings->setValue(QStringLiteral("folder"), QString::fromStdString(w.dir->file("gone")));
        settings->setValue(QStringLiteral("targetWidth"), QStringLiteral("wide"));
        settings->setValue(QStringLiteral("targetHeight"), 0);
        settings->setValue(QStringLiteral("language"), QStringLiteral("fr"));
        settings->setValue(QStringLiteral("kbMax"), QStringLiteral("-5"));
        settings->setValue(QStringLiteral("dpi"), QStringLiteral("many"));
        settings->setValue(QStringLiteral("fit"), QStringLiteral("squash"));
        settings->setValue(QStringLiteral("reduction"), QStringLiteral("blurry"));
        // A preset whose size is not the one typed is not kept.
        settings->setValue(QStringLiteral("preset"), QStringLiteral("2inch"));
        restoreWindowSettings(*w.shell, *settings);
        QCOMPARE(w.shell->panel().kbMaxBox()->text(), QString());
        QCOMPARE(w.shell->panel().dpiBox()->text(), QString());
        QVERIFY(!w.shell->panel().cropChosen());
        QVERIFY(!w.shell->panel().bilinearChosen());
        QVERIFY(w.shell->panel().chosenPreset() == nullptr);
        QCOMPARE(w.shell->platform().folder(), QString());
        // "wide" is not a number and 0 is a number but no usable size; both end at the start size
        // of 300 by 400.
        QCOMPARE(w.shell->logic().GetTargetWidth(), 300);
        QCOMPARE(w.shell->logic().GetTargetHeight(), 400);
        // "fr" is not a stored choice the program knows, so the system's locale decides. Setting
        // it to Chinese makes the result independent of the machine and shows that the fallback is
        // not simply English.
        const ScopedEnvironment locale("LC_ALL", "zh_CN.UTF-8");
        QCOMPARE(startLanguage(*settings), Language::kChinese);
    }

    // An empty `chosen` stands for a first start with nothing stored. The language travels as an
    // int, so the enum needs no registration with Qt's meta-type system.
    void theFirstLanguageIsTheSystemsUnlessOneWasChosen_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese system") << QByteArray("zh_CN.UTF-8") << QString() << int(Language::kChinese);
        QTest::newRow("Taiwanese system") << QByteArray("zh_TW.UTF-8") << QString() << int(Language::kChinese);
        QTest::newRow("English system") << QByteArray("en_GB.UTF-8") << QString() << int(Language::kEnglish);
        QTest::newRow("German system") << QByteArray("de_DE.UTF-8") << QString() << int(Language::kEnglish);
        QTest::newRow("C locale") << QByteArray("C") << QString() << int(Language::kEnglish);
        // In the two chosen rows the locale asks for the opposite language, so they pass only if
        // the stored choice wins.
        QTest::newRow("English chosen") << QByteArray("zh_CN.UTF-8") << QStringLiteral("en") << int(Language::kEnglish);
        QTest::newRow("Chinese chosen") << QByteArray("en_US.UTF-8") << QStringLiteral("zh") << int(Language::kChinese);
    }
    void theFirstLanguageIsTheSystemsUnlessOneWasChosen() {
        QFETCH(QByteArray, locale);
        QFETCH(QString, chosen);
        QFETCH(int, language);
        const ScopedEnvironment all("LC_ALL", locale);
        // The key is left out altogether when nothing was chosen, instead of being stored as an
        // empty string.
        if (!chosen.isEmpty()) settings->setValue(QStringLiteral("language"), chosen);
        QCOMPARE(int(startLanguage(*settings)), language);
    }

    void theCommandLineNamesOneFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");     // relative to the current directory
        QTest::addColumn<QString>("problem");  // the message, in English
        QTest::newRow("nothing") << QStringList{} << QString() << QString();
        QTest::newRow("a name") << QStringList{"photo.jpg"} << "photo.jpg" << QString();
        QTest::newRow("a complete path") << QStringList{"/srv/照片/a.jpg"} << "/srv/照片/a.jpg" << QString();
        // After "--" a leading dash belongs to the file's name; the next row shows a dash without
        // it being read as an option.
        QTest::newRow("after --") << QStringList{"--", "-odd.jpg"} << "-odd.jpg" << QString();
        QTest::newRow("unknown option") << QStringList{"-x", "a.jpg"} << QString()
                                        << "unknown option -x";
        QTest::newRow("two files") << QStringList{"a.jpg", "b.jpg"} << QString()
                                   << "one file at a time; unexpected 'b.jpg'";
    }
    void theCommandLineNamesOneFile() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        // Names are made complete against the current directory.
        QVERIFY(QDir::setCurrent(QString::fromStdString(w.dir->path().string())));
        // The program's name takes the first place, so two files give a count of 3. All the texts
        // are stored before pointers to them are taken, and `bytes` owns them while the arguments
        // are read.
        std::vector<QByteArray> bytes{"ombrel"};
        for (const QString& a : arguments) bytes.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& b : bytes) argv.push_back(b.data());
        const StartArguments read = readStartArguments(int(argv.size()), argv.data());
        // Rows that expect a problem end in this branch, so their file column is not compared.
        if (problem.isEmpty()) {
            QVERIFY(!read.problem);
        } else {
            QVERIFY(read.problem);
            QCOMPARE(QString::fromStdString(renderMessage(*read.problem, Language::kEnglish)), problem);
            return;
        }
        if (file.isEmpty()) {
            QVERIFY(!read.file);
            return;
        }
        QVERIFY(read.file);
        // Built from the current directory as the system reports it, which can differ from w.dir's
        // path when that contains links.
        const std::string expected = (std::filesystem::current_path() / file.toStdString()).string();
        QCOMPARE(QString::fromStdString(*read.file),
                 file.startsWith('/') ? file : QString::fromStdString(expected));
    }

    // The whole start: CCompressApp with a file, its settings in the
    // standard place (a test folder here, see main.cpp).
    void theProgramOpensTheFileItIsGivenAndRemembers() {
        w.shell.reset();
        const QString photo = writeTwoColourBmp(*w.dir, "start.bmp", 30, 20, qRgb(255, 0, 0), qRgb(0, 0, 255));
        QString shownPath;
        bool preview = false;
        // This runs inside InitInstance, whose window is modal, so the captured locals are still
        // alive.
        onNextModal<CompressDialogShell>(w.answers.get(), [&](CompressDialogShell* window) {
            // The window can become visible before its file is open, so this keeps the event loop
            // running for up to two seconds until a preview exists.
            preview = QTest::qWaitFor([&] { return window->logic().HasPreview(); }, 2000);
            shownPath = qobject_cast<QLineEdit*>(window->control(res::kPathBox))->text();
            auto* width = qobject_cast<QLineEdit*>(window->control(res::kWidthBox));
            width->setFocus();
            // Selecting everything makes the typed digits replace the box's text instead of being
            // added to it.
            width->selectAll();
            QTest::keyClicks(width, QStringLiteral("123"));
            // Closing the window ends its loop; without this InitInstance would not return.
            window->reject();
        });
        CCompressApp app(photo.toStdString());
        // False is the expected result even after a good run: by the MFC convention it means that
        // no main message loop is to follow.
        QVERIFY(!app.InitInstance());
        QVERIFY(preview);
        QCOMPARE(shownPath, photo);
        const QSettings remembered(QStringLiteral("Ombrel"), QStringLiteral("ombrel"));
        QCOMPARE(remembered.value(QStringLiteral("targetWidth")).toInt(), 123);
        QCOMPARE(remembered.value(QStringLiteral("folder")).toString(), QFileInfo(photo).absolutePath());
    }
};

// This defines a static object whose constructor adds the class to the list before main runs.
OMBREL_REGISTER_TEST(SettingsTest)

}  // namespace ombrel

#include "SettingsTest.moc"
