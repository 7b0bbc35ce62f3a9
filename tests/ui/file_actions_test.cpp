#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

#include <QDir>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "sweep/sweep.h"
#include "ui/file_actions.h"
#include "ui/output_window.h"
#include "ui/phase_graph.h"
#include "ui_test_support.h"

using namespace ui_test;

namespace {

constexpr int marginPixels = 40;  // 0.1 inch at 400 dpi
constexpr int dotsPerInch = 400;
constexpr int screenToFile = 4;   // 400 dpi over the screen's 100 pixels per inch

// Every pixel that is not the figure's white background.
QRect drawnBox(const QImage& image)
{
    QRect box;
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != white)
                box |= QRect(x, y, 1, 1);
    return box;
}

int countOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file size limit stands in for a full disk: past it, writes fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }

private:
    rlimit saved{};
};

}

class FileActionsTest : public QObject {
    Q_OBJECT

    RunSettings settings;
    SweepRun run = runSweep(settings);
    const QString offered = "Carbon Dioxide-Methanol(T=300.0)";
    QPointer<OutputWindow> window;
    ScriptedPrompts scripted;
    std::unique_ptr<QTemporaryDir> dir;
    QImage screenBefore;

    void answer(const QString& path)
    {
        scripted.answer = [path](const SaveDialogSettings&) { return path; };
    }

    QImage screen() const { return window->figure()->grab().toImage(); }

    QStringList filesWritten() const { return QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // The drawn content of the figure on the screen, at the file's resolution:
    // its sides may lie up to one screen pixel apart from the file's.
    void checkSizeAgainstTheScreen(QSize saved)
    {
        const QSize drawn = drawnBox(screenBefore).size() * screenToFile;
        const QSize expected = drawn + QSize(2 * marginPixels, 2 * marginPixels);
        QVERIFY2(qAbs(saved.width() - expected.width()) <= 2 * screenToFile &&
                     qAbs(saved.height() - expected.height()) <= 2 * screenToFile,
                 qPrintable(QString("%1x%2 saved, about %3x%4 expected")
                                .arg(saved.width())
                                .arg(saved.height())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

private slots:
    void initTestCase()
    {
        setUpApplication();
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void init()
    {
        scripted = ScriptedPrompts{};
        dir = std::make_unique<QTemporaryDir>();
        window = new OutputWindow(
            {settings, FieldNumber::accepted(300), run.pass, run.outcome},
            {.retry = [] {},
             .end = [] {},
             .save = [this] { save(*window, *window->figure(), offered, scripted.prompts()); },
             .exportData = [this] { exportData(*window, run.pass.result, settings.TypeSelect, offered, scripted.prompts()); }});
        window->show();
        screenBefore = screen();
    }

    void cleanup()
    {
        delete window;
        dir.reset();
    }

    void pngIsTheFigureAt400DpiInsideAMarginOfBackground()
    {
        const QString path = dir->filePath("fig.png");
        answer(path);
        press(*window, "save_button");
        QVERIFY(scripted.messages.isEmpty());

        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(qRound(saved.dotsPerMeterX() * 0.0254), dotsPerInch);
        QCOMPARE(qRound(saved.dotsPerMeterY() * 0.0254), dotsPerInch);
        QCOMPARE(drawnBox(saved), saved.rect().adjusted(marginPixels, marginPixels, -marginPixels, -marginPixels));
        checkSizeAgainstTheScreen(saved.size());
        QVERIFY(countOf(saved, qRgb(0, 0, 255)) > 0);
        QVERIFY(countOf(saved, qRgb(255, 0, 0)) > 0);
        QCOMPARE(screen(), screenBefore);
    }

    void everyFormatIsWrittenByItsExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "fig.png" << "fig.png" << QByteArray("png");
        QTest::newRow("jpg") << "fig.jpg" << "fig.jpg" << QByteArray("jpeg");
        QTest::newRow("tif") << "fig.tif" << "fig.tif" << QByteArray("tiff");
        QTest::newRow("upper-case JPEG") << "fig.JPEG" << "fig.JPEG" << QByteArray("jpeg");
        QTest::newRow("no extension") << "fig" << "fig.png" << QByteArray("png");
        QTest::newRow("a point but no extension") << "fig(v=1.5)" << "fig(v=1.5).png" << QByteArray("png");
        QTest::newRow("filter All files left .*") << "fig.*" << "fig.png" << QByteArray("png");
        QTest::newRow("svg") << "fig.svg" << "fig.svg" << QByteArray("svg");
        QTest::newRow("pdf") << "fig.pdf" << "fig.pdf" << QByteArray("pdf");
    }

    void everyFormatIsWrittenByItsExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        answer(dir->filePath(chosen));
        press(*window, "save_button");
        QVERIFY(scripted.messages.isEmpty());
        QCOMPARE(filesWritten(), QStringList{written});
        const QString path = dir->filePath(written);
        const QByteArray bytes = contents(path);

        if (format == "svg") {
            QVERIFY(bytes.startsWith("<?xml"));
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("Carbon Dioxide Fraction"));  // text stays text
            const QSvgRenderer svg(path);
            QVERIFY(svg.isValid());
            checkSizeAgainstTheScreen((svg.viewBoxF().size() * screenToFile).toSize());
        } else if (format == "pdf") {
            QVERIFY(bytes.startsWith("%PDF-"));
            QVERIFY(bytes.trimmed().endsWith("%%EOF"));
            QVERIFY(bytes.size() > 10000);
        } else {
            QImageReader reader(path);
            QCOMPARE(reader.format(), format);
            const QImage saved = reader.read();
            QVERIFY2(!saved.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(qRound(saved.dotsPerMeterX() * 0.0254), dotsPerInch);
            checkSizeAgainstTheScreen(saved.size());
            // Compressed: far below the four bytes a pixel of the raw image.
            QVERIFY(bytes.size() < saved.width() * saved.height() * 4 / 10);
        }
        QCOMPARE(screen(), screenBefore);
    }

    void nameOfNoKnownFormatIsRefusedWithTheFormatsListed_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("bmp") << "fig.bmp";
        QTest::newRow("csv") << "fig.csv";
    }

    void nameOfNoKnownFormatIsRefusedWithTheFormatsListed()
    {
        QFETCH(QString, chosen);
        answer(dir->filePath(chosen));
        press(*window, "save_button");
        QCOMPARE(scripted.messages.size(), 1);
        const QString& message = scripted.messages.front();
        QVERIFY(message.contains(chosen));
        for (const char* extension : {".png", ".jpg", ".tif", ".svg", ".pdf"})
            QVERIFY2(message.contains(extension), extension);
        QVERIFY(filesWritten().isEmpty());
    }

    void cancelledDialogsWriteNothing()
    {
        press(*window, "save_button");
        press(*window, "export_button");
        QCOMPARE(scripted.dialogs.size(), 2);
        QVERIFY(scripted.messages.isEmpty());
        QVERIFY(filesWritten().isEmpty());
        QCOMPARE(screen(), screenBefore);
    }

    void failedWriteIsToldAndLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("reason");
        for (const auto& [button, extension] : {std::pair{"save_button", ".png"}, {"export_button", ".csv"}}) {
            const QString name = QString("fig") + extension;
            QTest::addRow("%s, a folder", button) << button << name << QString::fromLocal8Bit(std::strerror(EISDIR));
            QTest::addRow("%s, a missing folder", button)
                << button << "missing/" + name << QString::fromLocal8Bit(std::strerror(ENOENT));
            QTest::addRow("%s, a full disk", button) << button << name << QString::fromLocal8Bit(std::strerror(EFBIG));
        }
    }

    void failedWriteIsToldAndLeavesTheOldFileWhole()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, reason);
        const QString path = dir->filePath(chosen);
        const QByteArray old = "the file that was there\n";
        const bool fullDisk = reason == QString::fromLocal8Bit(std::strerror(EFBIG));
        if (reason == QString::fromLocal8Bit(std::strerror(EISDIR))) {
            QVERIFY(QDir(dir->path()).mkdir(chosen));
        } else if (fullDisk) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        const QStringList before = filesWritten();

        answer(path);
        {
            FileSizeLimit limit(fullDisk ? 1024 : RLIM_INFINITY);
            press(*window, qPrintable(button));
        }

        QCOMPARE(scripted.messages.size(), 1);
        const QString& message = scripted.messages.front();
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(filesWritten(), before);
        if (fullDisk)
            QCOMPARE(contents(path), old);
        QVERIFY(!gone(QPointer<QWidget>(window.data())));
        QCOMPARE(screen(), screenBefore);
    }
};

QTEST_MAIN(FileActionsTest)
#include "file_actions_test.moc"
