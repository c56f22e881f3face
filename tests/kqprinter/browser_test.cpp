// The web view in a real browser: headless Chromium opens the page, and a receipt printed afterwards appears
// on it without a reload. Chromium is driven over its DevTools protocol on 127.0.0.1. ctest runs this in a
// network namespace with loopback alone, so the browser can reach nothing but this machine; run by hand
// outside one, or without Chromium, it skips itself.
#include "printerprocess.h"
#include "support/gtestqt.h"
#include "webclient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <gtest/gtest.h>

namespace {

constexpr int browserStartMs = 30000;

// True when the only route this process has is none at all: a namespace with loopback alone.
bool loopbackOnly() {
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly))
        return false;
    return routes.readAll().trimmed().count('\n') == 0; // the header line alone
}

// Headless Chromium with a fresh profile, its DevTools endpoint on 127.0.0.1, showing one page.
class Browser {
  public:
    explicit Browser(const QString &program) { process.setProgram(program); }
    ~Browser() {
        socket.abort();
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(2000);
            }
        }
    }

    bool open(const QString &url) {
        process.setArguments({"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                              "--no-default-browser-check", "--disable-background-networking",
                              "--disable-component-update", "--disable-sync", "--disable-extensions",
                              "--disable-default-apps", "--remote-debugging-address=127.0.0.1",
                              "--remote-debugging-port=0", "--user-data-dir=" + profile.path(),
                              "--window-size=1200,900", url});
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(5000))
            return false;
        // Chromium writes the port it took into the profile.
        quint16 port = 0;
        QFile portFile(QDir(profile.path()).filePath(QStringLiteral("DevToolsActivePort")));
        if (!PrinterProcess::waitUntil(
                [&] {
                    if (portFile.open(QIODevice::ReadOnly))
                        port = quint16(portFile.readLine().trimmed().toUInt());
                    portFile.close();
                    return port != 0;
                },
                browserStartMs))
            return false;
        QString target;
        PrinterProcess::waitUntil(
            [&] {
                const HttpReply list = get(port, "/json/list");
                for (const QJsonValue &entry : QJsonDocument::fromJson(list.body).array()) {
                    const QJsonObject page = entry.toObject();
                    if (page.value("type").toString() == "page" && page.value("url").toString() == url)
                        target = page.value("webSocketDebuggerUrl").toString();
                }
                return !target.isEmpty();
            },
            browserStartMs);
        if (target.isEmpty())
            return false;
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString &message) { replies << message; });
        // Chromium names the host as the request did, which gave no port.
        QUrl address(target);
        address.setPort(port);
        socket.open(address);
        const bool connected =
            PrinterProcess::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
        if (!connected)
            ADD_FAILURE() << "DevTools at " << target.toStdString() << ": "
                          << socket.errorString().toStdString();
        return connected;
    }

    // The value of a JavaScript expression in the page (bounded); undefined when there was no answer.
    QJsonValue evaluate(const QString &expression) {
        const int id = ++lastId;
        const QJsonObject call{{"id", id},
                               {"method", "Runtime.evaluate"},
                               {"params", QJsonObject{{"expression", expression}, {"returnByValue", true}}}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
        QJsonValue value = QJsonValue::Undefined;
        PrinterProcess::waitUntil([&] {
            for (const QString &reply : std::as_const(replies)) {
                const QJsonObject answer = QJsonDocument::fromJson(reply.toUtf8()).object();
                if (answer.value("id").toInt() == id) {
                    value = answer.value("result").toObject().value("result").toObject().value("value");
                    return true;
                }
            }
            return false;
        });
        return value;
    }

    // Waits (bounded) until the expression is true in the page.
    bool waitFor(const QString &expression, int timeoutMs = 15000) {
        return PrinterProcess::waitUntil([&] { return evaluate(expression).toBool(); }, timeoutMs);
    }

  private:
    QTemporaryDir profile;
    QProcess process;
    QWebSocket socket;
    QStringList replies;
    int lastId = 0;
};

TEST(WebViewInABrowser, AReceiptPrintedAfterThePageOpenedAppearsWithoutAReload) {
    if (!loopbackOnly())
        GTEST_SKIP() << "runs only inside a network namespace with loopback alone (see its ctest entry), so "
                        "the browser reaches nothing but this machine";
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (Debian: ./scripts/install-deps.sh test)";

    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"}));
    const quint16 port = webPort(printer);
    ASSERT_NE(port, 0);
    Browser browser(chromium);
    ASSERT_TRUE(browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(port)));

    ASSERT_TRUE(browser.waitFor("document.body && document.body.dataset.live === 'yes'", browserStartMs));
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('figure.receipt').length").toInt(-1), 0);
    // A reload would lose this mark.
    ASSERT_EQ(browser.evaluate("window.kqMark = 'still the same page'").toString(), "still the same page");

    ASSERT_TRUE(printReceipt(printer.port(), "Printed after the page opened"));
    EXPECT_TRUE(browser.waitFor("(() => { const image = document.querySelector('#receipt-1 img');"
                                " return !!image && image.complete && image.naturalWidth === 576; })()"));
    EXPECT_TRUE(browser.waitFor(
        "document.getElementById('log').textContent.includes('text: \"Printed after the page opened\"')"));
    EXPECT_TRUE(browser.waitFor("document.getElementById('none').hidden"));
    EXPECT_EQ(browser.evaluate("window.kqMark").toString(), "still the same page");
    EXPECT_EQ(
        browser.evaluate("document.querySelector('#receipt-1 figcaption a').getAttribute('href')").toString(),
        "/receipts/1.png");
}

// One line to the control socket; its answer (bounded).
QByteArray control(const QString &path, const QByteArray &line) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return "(not connected: " + socket.errorString().toUtf8() + ")";
    socket.write(line + '\n');
    QByteArray answer;
    PrinterProcess::waitUntil([&] {
        answer += socket.readAll();
        return answer.contains('\n');
    });
    return answer.trimmed();
}

TEST(WebViewInABrowser, TheFaultStatesLightUpAsTheyChange) {
    if (!loopbackOnly())
        GTEST_SKIP() << "runs only inside a network namespace with loopback alone (see its ctest entry), so "
                        "the browser reaches nothing but this machine";
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (Debian: ./scripts/install-deps.sh test)";

    QTemporaryDir folder;
    const QString socket = QDir(folder.path()).filePath(QStringLiteral("control"));
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "off", "--http", "127.0.0.1:0", "--control", socket}));
    const quint16 port = webPort(printer);
    ASSERT_NE(port, 0);
    Browser browser(chromium);
    ASSERT_TRUE(browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(browser.waitFor("document.body && document.body.dataset.live === 'yes'", browserStartMs));
    ASSERT_EQ(browser.evaluate("window.kqMark = 'still the same page'").toString(), "still the same page");

    const QString lit = QStringLiteral("[...document.querySelectorAll('#faults li.on')].map(item => item.id)"
                                       ".join(' ')");
    EXPECT_EQ(browser.evaluate(lit).toString(), "");
    const struct {
        const char *line;
        const char *lit;
    } steps[] = {
        {"near end on", "fault-paper_near_end"},
        {"paper out", "fault-paper_near_end fault-paper_out"},
        {"cover open", "fault-paper_near_end fault-paper_out fault-cover_open"},
        {"drawer open", "fault-paper_near_end fault-paper_out fault-cover_open fault-drawer_open"},
        {"paper ok", "fault-paper_near_end fault-cover_open fault-drawer_open"},
        {"near end off", "fault-cover_open fault-drawer_open"},
        {"cover closed", "fault-drawer_open"},
        {"drawer closed", ""},
    };
    for (const auto &step : steps) {
        EXPECT_TRUE(control(socket, step.line).startsWith("ok: ")) << step.line;
        EXPECT_TRUE(browser.waitFor(QStringLiteral("%1 === '%2'").arg(lit, QLatin1String(step.lit))))
            << step.line << ": " << browser.evaluate(lit).toString().toStdString();
    }
    EXPECT_EQ(browser.evaluate("window.kqMark").toString(), "still the same page");
}

} // namespace
