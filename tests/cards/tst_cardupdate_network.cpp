// SPDX-License-Identifier: GPL-3.0-or-later
// The update through proxies as users have them, and ended by the user while
// it runs.
#include "tst_cardupdate.h"

#include "ui/QtPlatformServices.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace useropts;
using namespace cardupdate;
using useropts::testing::LocalHttpServer;

void TestCardUpdate::proxy_data()
{
    QTest::addColumn<QString>("address"); // http_proxy; %1 is the proxy's port
    QTest::addColumn<QByteArray>("asks"); // what the proxy asks for; empty: nothing listens
    QTest::addColumn<QString>("text");    // "Update Complete", or a part of the warning
    QTest::addColumn<int>("requests");    // that reached the proxy

    QTest::newRow("refuses") << "http://127.0.0.1:%1" << QByteArray()
                             << "The proxy 127.0.0.1:%1 refused the connection." << 0;
    QTest::newRow("asks for a password it was not given")
        << "http://127.0.0.1:%1" << QByteArray("Basic")
        << "The proxy 127.0.0.1:%1 asked for a user name and password, and its address gives none."
        << 1;
    QTest::newRow("Basic") << "http://user:secret@127.0.0.1:%1" << QByteArray("Basic")
                           << "Update Complete" << 2;
    QTest::newRow("Digest") << "http://user:secret@127.0.0.1:%1" << QByteArray("Digest")
                            << "Update Complete" << 2;
    QTest::newRow("a wrong password")
        << "http://user:wrong@127.0.0.1:%1" << QByteArray("Digest")
        << "The proxy 127.0.0.1:%1 did not accept the user name and password its address gives."
        << 2;
}

namespace {

QByteArray headerValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

// The proxy's side of Digest with MD5 and qop "auth".
bool digestMatches(const QByteArray& authorization, const QByteArray& user,
                   const QByteArray& password)
{
    QHash<QString, QByteArray> field;
    static const QRegularExpression pair(R"re((\w+)=(?:"([^"]*)"|([^,\s]*)))re");
    for (auto it = pair.globalMatch(QString::fromLatin1(authorization)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        field[m.captured(1)] = (m.captured(2).isNull() ? m.captured(3) : m.captured(2)).toLatin1();
    }
    const auto md5 = [](const QByteArray& text) {
        return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    };
    const QByteArray ha1 = md5(user + ':' + field["realm"] + ':' + password);
    const QByteArray ha2 = md5("GET:" + field["uri"]);
    return field["username"] == user &&
           field["response"] == md5(ha1 + ':' + field["nonce"] + ':' + field["nc"] + ':' +
                                    field["cnonce"] + ':' + field["qop"] + ':' + ha2);
}

} // namespace

void TestCardUpdate::proxy()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, asks);
    QFETCH(QString, text);
    QFETCH(int, requests);
    writeOldList(kOldFile);
    // The proxy answers the request for the site itself, as a proxy's cache would.
    LocalHttpServer proxy;
    QVERIFY(proxy.listen());
    const quint16 port = proxy.port();
    if (asks.isEmpty())
        proxy.close(); // nothing listens on its port any more
    proxy.respond = [&](const QByteArray& head) -> QByteArray {
        const QByteArray given = headerValue(head, "Proxy-Authorization");
        const bool ok = asks == "Basic" ? given == "Basic " + QByteArray("user:secret").toBase64()
                                        : given.startsWith("Digest ") &&
                                              digestMatches(given.mid(7), "user", "secret");
        if (ok)
            return reply(kNewList);
        return "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: " + asks +
               (asks == "Digest" ? " realm=\"cards\", nonce=\"5e1f\", qop=\"auth\""
                                 : " realm=\"cards\"") +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    };
    const QByteArray noProxy = qgetenv("no_proxy");
    qunsetenv("no_proxy");
    qputenv("http_proxy", address.arg(port).toLatin1());
    const auto unset = qScopeGuard([&] {
        qunsetenv("http_proxy");
        if (!noProxy.isEmpty())
            qputenv("no_proxy", noProxy);
    });

    m_window->cmdGetCards_Click();

    QCOMPARE(proxy.requests, requests);
    if (requests > 0) // asked as a proxy is, by the whole address
        QVERIFY2(proxy.heads[0].startsWith("GET http://127.0.0.1:"), proxy.heads[0].constData());
    QCOMPARE(m_server->requests, 0);
    const MessageRequest& outcome = m_platform->messages.last();
    const bool updated = text == "Update Complete";
    QCOMPARE(outcome.title, updated ? "Update" : kNotUpdated);
    QCOMPARE(outcome.text,
             updated ? text : text.arg(port) + "\r\rThe card list was left as it was.");
    QCOMPARE(entries(), updated ? kNewEntries : kOldEntries);
}

void TestCardUpdate::cancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("answer"); // then a byte every 50 ms

    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    QTest::newRow("Cancel at the first byte") << "first byte" << head; // its body trickles
    QTest::newRow("Cancel mid-body") << "mid-body" << head + kNewList;
    QTest::newRow("Escape in the box") << "Escape" << head + kNewList;
    QTest::newRow("Cancel in the box") << "Cancel" << head + kNewList;
}

void TestCardUpdate::cancel()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, answer);
    writeOldList(kOldFile);
    m_window->show(); // keys come through its window, as from the keyboard
    m_server->answer = answer;
    m_server->trickle = true;
    m_platform->onDownloadProgress = [&](qint64 received) {
        // Nothing else in the window can be used meanwhile.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_F1);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_O, Qt::AltModifier);
        QTest::mouseClick(m_window->findChild<QWidget*>("Label2"), Qt::LeftButton);
        if (received >= (how == "first byte" ? 1 : kNewList.size()))
            m_platform->pressDownloadCancel();
    };
    QtPlatformServices desktop;
    if (how == "Escape" || how == "Cancel") {
        m_platform->realDownloadBox = &desktop;
        m_server->onRequest = [&] {
            QTimer::singleShot(100, m_window.get(), [&] {
                if (how == "Escape") {
                    // A click on the window makes it active; the box takes
                    // the keyboard back, as a modal dialog would.
                    m_window->activateWindow();
                    QTest::qWait(50);
                    QVERIFY(QGuiApplication::focusWindow() != m_window->windowHandle());
                    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
                    return;
                }
                for (QWidget* box : QApplication::topLevelWidgets()) {
                    if (qobject_cast<QDialog*>(box) && box->isVisible())
                        box->findChild<QPushButton*>()->click();
                }
            });
        };
    }

    m_window->cmdGetCards_Click();

    QCOMPARE(titles(), (QStringList{kQuestionTitle, kNotUpdated}));
    QCOMPARE(m_platform->messages[1].text,
             "The download from " + m_server->baseUrl().toString() +
                 "/carddata.txt was cancelled.\r\rThe card list was left as it was.");
    QCOMPARE(readFile(m_dir->filePath("CARDDATA.TXT")), kOldFile);
    QCOMPARE(entries(), kOldEntries);
    QVERIFY(m_window->isEnabled() && button()->isEnabled());
    QVERIFY(m_platform->openedUrls.isEmpty() && m_platform->fileDialogs.isEmpty());
    if (!m_platform->realDownloadBox) {
        QCOMPARE(m_platform->downloadBoxes.size(), 1);
        QCOMPARE(m_platform->downloadBoxes[0].host, "www.corvane.example");
        QCOMPARE(m_platform->downloadBoxes[0].shown.last(), how == "first byte" ? 1 : 70);
    }
}
