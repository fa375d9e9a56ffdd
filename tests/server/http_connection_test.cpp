#include "foundation/clock.h"
#include "server/core/responses/http_async_file_response.h"
#include "server/core/responses/http_data_response.h"
#include "server/core/responses/http_file_response.h"
#include "server_test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace server;
using namespace servertest;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A clock the test sets, back and forth.
class SettableClock final : public tl::Clock
{
public:
    double seconds = 1000;
    QDateTime now() const override
    {
        return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    }
    double monotonicSeconds() const override { return seconds; }
};

class ConnectionTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString root;
    QByteArray small = pattern(1000);
    std::shared_ptr<SettableClock> clock = std::make_shared<SettableClock>();
    double &now = clock->seconds;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/root";
        ASSERT_TRUE(writeFile(root + "/small.txt", small));
        ASSERT_TRUE(writeFile(root + "/dir/index.html", "<p>index</p>"));
        ASSERT_TRUE(writeFile(root + "/empty.txt", ""));
        QDir().mkpath(root + "/noindex");
        tl::setClock(clock);
    }
    void TearDown() override { tl::setClock(nullptr); }

    static QByteArray get(const QByteArray &uri, const QByteArray &extra = {},
                          const QByteArray &method = "GET", const QByteArray &version = "HTTP/1.1")
    {
        return method + ' ' + uri + ' ' + version + "\r\nHost: test\r\n" + extra + "\r\n";
    }

    // Sends the request without credentials, takes the challenge, and sends it again authorized.
    template <class H>
    std::optional<Response> authorizedExchange(H &h, DigestClient &client, const QByteArray &uri,
                                               const QByteArray &extra = {},
                                               const QByteArray &method = "GET")
    {
        if (client.nonce.isEmpty()) {
            auto challenge = h.exchange(get(uri, extra, method));
            if (!challenge || challenge->status != 401)
                return challenge;
            client.takeChallenge(*challenge);
        }
        return h.exchange(
            get(uri, "Authorization: " + client.authorization(method, uri) + "\r\n" + extra,
                method),
            method != "HEAD");
    }
};

} // namespace

// ---- authentication ----

TEST_F(ConnectionTest, FirstRequestWithoutAuthorizationGets401WithChallengeAndStaysOpen)
{
    Harness h(root);
    const auto r = h.exchange(get("/small.txt"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->statusLine, "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(r->header("Content-Length"), "0");
    const QRegularExpression challenge(
        R"(^Digest realm="webdav@tavelle\.local", qop="auth", nonce="[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"$)");
    EXPECT_TRUE(challenge.match(QString::fromLatin1(r->header("WWW-Authenticate"))).hasMatch())
        << r->header("WWW-Authenticate").toStdString();
    EXPECT_FALSE(h.socket->isDisconnected());
    EXPECT_TRUE(h.socket->timerArmed(FakeSocket::Timer::read)); // reading the next request
    EXPECT_EQ(h.socket->writeLog().back().first, HTTPConnection::kTagResponse);
}

TEST_F(ConnectionTest, DigestAuthenticatedGetServesTheFile)
{
    Harness h(root);
    DigestClient client;
    const auto r = authorizedExchange(h, client, "/small.txt");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->header("Content-Length"), "1000");
    EXPECT_EQ(r->header("Accept-Ranges"), "bytes");
    EXPECT_TRUE(
        QRegularExpression(R"(^[A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d GMT$)")
            .match(QString::fromLatin1(r->header("Date")))
            .hasMatch())
        << r->header("Date").toStdString();
    EXPECT_EQ(r->body, small);
    EXPECT_FALSE(h.socket->isDisconnected());

    DigestClient unquoted;
    unquoted.quoteQop = false;
    EXPECT_EQ(authorizedExchange(h, unquoted, "/small.txt")->status, 200);
}

TEST_F(ConnectionTest, NonceCountMustRise)
{
    Harness h(root);
    DigestClient client;
    ASSERT_EQ(authorizedExchange(h, client, "/small.txt")->status, 200); // nc 1
    ASSERT_EQ(authorizedExchange(h, client, "/small.txt")->status, 200); // nc 2

    const auto replayed = h.exchange(get(
        "/small.txt", "Authorization: " + client.authorization("GET", "/small.txt", 2) + "\r\n"));
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->status, 401);
    EXPECT_TRUE(replayed->hasHeader("WWW-Authenticate"));

    const auto lowered = h.exchange(get(
        "/small.txt", "Authorization: " + client.authorization("GET", "/small.txt", 1) + "\r\n"));
    EXPECT_EQ(lowered->status, 401);

    const auto skipped = h.exchange(get(
        "/small.txt", "Authorization: " + client.authorization("GET", "/small.txt", 7) + "\r\n"));
    EXPECT_EQ(skipped->status, 200);
}

TEST_F(ConnectionTest, NonceOverItsLifetimeGets401WithANewNonce)
{
    DigestClient client;
    {
        Harness h(root);
        ASSERT_EQ(authorizedExchange(h, client, "/small.txt")->status, 200);
    }
    now += HTTPConnection::kNonceLifetime - 1;
    {
        Harness h(root);
        const auto fresh = h.exchange(get(
            "/small.txt", "Authorization: " + client.authorization("GET", "/small.txt") + "\r\n"));
        EXPECT_EQ(fresh->status, 200) << "a nonce under its lifetime serves another connection";
    }
    now += 2;
    Harness h(root);
    const auto stale = h.exchange(
        get("/small.txt", "Authorization: " + client.authorization("GET", "/small.txt") + "\r\n"));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 401);
    const auto params = challengeParameters(stale->header("WWW-Authenticate"));
    EXPECT_NE(params.at("nonce"), client.nonce);
    EXPECT_FALSE(HTTPConnection::hasRecentNonce(QString::fromLatin1(client.nonce)));
}

TEST_F(ConnectionTest, NonceAgeIsCheckedWhateverTheOrderOfMaking)
{
    // A nonce made later by the clock than one made after it must not shield
    // the younger one from expiring.
    now = 5000;
    HTTPConnection::generateNonce();
    now = 1000;
    const QString nonce = HTTPConnection::generateNonce();
    now = 1000 + HTTPConnection::kNonceLifetime - 1;
    EXPECT_TRUE(HTTPConnection::hasRecentNonce(nonce));
    now = 1000 + HTTPConnection::kNonceLifetime;
    EXPECT_FALSE(HTTPConnection::hasRecentNonce(nonce));
}

TEST_F(ConnectionTest, NoncesTheServerDidNotGiveNeverPass)
{
    Harness h(root);
    for (const QByteArray &nonce : {QByteArray("made-up"), QByteArray()}) {
        DigestClient client;
        client.realm = "webdav@tavelle.local";
        client.nonce = nonce;
        // Twice: a refused nonce does not become known either.
        for (int i = 0; i < 2; ++i) {
            const auto r = h.exchange(
                get("/small.txt",
                    "Authorization: " + client.authorization("GET", "/small.txt") + "\r\n"));
            EXPECT_EQ(r->status, 401) << nonce.toStdString() << " request " << i;
        }
    }
}

TEST_F(ConnectionTest, UriFieldMustEqualTheRequestTarget)
{
    Harness h(root);
    DigestClient client;
    ASSERT_EQ(authorizedExchange(h, client, "/small.txt")->status, 200);
    const auto r = h.exchange(
        get("/small.txt", "Authorization: " + client.authorization("GET", "/other.txt") + "\r\n"));
    EXPECT_EQ(r->status, 401);
    const auto query = h.exchange(get(
        "/small.txt?x=1", "Authorization: " + client.authorization("GET", "/small.txt") + "\r\n"));
    EXPECT_EQ(query->status, 401);
    const auto withQuery =
        h.exchange(get("/small.txt?x=1",
                       "Authorization: " + client.authorization("GET", "/small.txt?x=1") + "\r\n"));
    EXPECT_EQ(withQuery->status, 200);
}

TEST_F(ConnectionTest, WrongCredentialsFail)
{
    struct Case
    {
        const char *name;
        QString serverUser, serverPassword;
        QByteArray user, password;
    } cases[] = {
        {"wrong password", "Tavelle", "secret", "Tavelle", "wrong"},
        {"stranger", "Tavelle", "secret", "someone", "secret"},
        {"user names are case-sensitive", "Tavelle", "secret", "tavelle", "secret"},
        {"server without user", QString(), "secret", "Tavelle", "secret"},
        {"server without password", "Tavelle", QString(), "Tavelle", ""},
    };
    for (const Case &c : cases) {
        Harness h(root, c.serverUser, c.serverPassword);
        DigestClient client;
        client.username = c.user;
        client.password = c.password;
        EXPECT_EQ(authorizedExchange(h, client, "/small.txt")->status, 401) << c.name;
    }
    // Basic credentials do not pass while digest is in force.
    Harness h(root);
    const auto r = h.exchange(get("/small.txt", "Authorization: Basic VGF2ZWxsZTpzZWNyZXQ=\r\n"));
    EXPECT_EQ(r->status, 401);
}

namespace {
class BasicConnection : public TestConnection
{
public:
    using TestConnection::TestConnection;
    bool useDigestAccessAuthentication() override { return false; }
};
} // namespace

TEST_F(ConnectionTest, BasicBranchForASubclassThatTurnsDigestOff)
{
    Harness<BasicConnection> h(root);
    const auto challenge = h.exchange(get("/small.txt"));
    EXPECT_EQ(challenge->header("WWW-Authenticate"), "Basic realm=\"webdav@tavelle.local\"");
    EXPECT_EQ(
        h.exchange(get("/small.txt", "Authorization: Basic VGF2ZWxsZTpzZWNyZXQ=\r\n"))->status,
        200);
    EXPECT_EQ(
        h.exchange(get("/small.txt", "Authorization: Basic VGF2ZWxsZTp3cm9uZw==\r\n"))->status,
        401);
    EXPECT_EQ(h.exchange(get("/small.txt", "Authorization: Basic !!!\r\n"))->status, 401);
}

// ---- error answers ----

TEST_F(ConnectionTest, MalformedOrUnsupportedRequestsGetTheirErrorAndClose)
{
    struct Case
    {
        QByteArray request, response;
        QList<QString> logs; // after the connection's prefix when starting with ':'
    } cases[] = {
        {"GET /small.txt\r\n\r\n",
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         {": Malformed request", "HTTP Server: Error 400 - Bad Request ("}},
        {get("/small.txt", {}, "DELETE"),
         "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         {"HTTP Server: Error 405 - Method Not Allowed: DELETE (/small.txt)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        LogCatcher log;
        Harness h(root);
        const auto r = h.exchange(c.request);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->raw, c.response);
        EXPECT_EQ(h.socket->writeLog().back().first, HTTPConnection::kTagFinalResponse);
        EXPECT_TRUE(h.socket->isDisconnected());
        EXPECT_TRUE(h.died);
        for (const QString &line : c.logs)
            EXPECT_TRUE(
                log.contains(line.startsWith(':') ? h.connection->logPrefixForTest() + line : line))
                << line.toStdString();
    }
}

TEST_F(ConnectionTest, UnsupportedVersionsGet505AndTheConnectionGoesOn)
{
    for (const char *version : {"HTTP/2.0", "HTTP/0.9"}) {
        LogCatcher log;
        Harness h(root);
        const auto r = h.exchange(get("/small.txt", {}, "GET", version));
        ASSERT_TRUE(r) << version;
        EXPECT_EQ(r->raw, "HTTP/1.1 505 HTTP Version Not Supported\r\nContent-Length: 0\r\n\r\n");
        EXPECT_FALSE(h.socket->isDisconnected());
        EXPECT_TRUE(log.contains(
            QStringLiteral("HTTP Server: Error 505 - Version Not Supported: %1 (/small.txt)")
                .arg(version)));
        EXPECT_EQ(h.exchange(get("/small.txt"))->status, 401);
    }
}

TEST_F(ConnectionTest, UnsupportedMethodWithBodyGets405BeforeTheBody)
{
    Harness h(root);
    h.connection->acceptBodies = false;
    const auto r = h.exchange(get("/x", "Content-Length: 5\r\n", "POST") + "hello");
    EXPECT_EQ(r->status, 405);
    EXPECT_TRUE(h.connection->receivedBody.isEmpty());
    EXPECT_TRUE(h.socket->isDisconnected());
}

TEST_F(ConnectionTest, BodyLengthRulesGive400)
{
    struct Case
    {
        QByteArray request;
        const char *log;
    } cases[] = {
        {get("/echo", {}, "POST"),
         ": Method expects request body, but had no specified Content-Length"},
        {get("/echo", "Content-Length: abc\r\n", "POST"),
         ": Unable to parse Content-Length header into a valid number"},
        {get("/echo", "Content-Length: -1\r\n", "PUT"),
         ": Unable to parse Content-Length header into a valid number"},
        {get("/echo", "Content-Length: 1, 2\r\n", "PUT"),
         ": Unable to parse Content-Length header into a valid number"},
        {get("/small.txt", "Content-Length: x\r\n"),
         ": Unable to parse Content-Length header into a valid number"},
        {get("/small.txt", "Content-Length: 3\r\n"),
         ": Method not expecting request body had non-zero Content-Length"},
    };
    for (const Case &c : cases) {
        LogCatcher log;
        Harness h(root);
        const auto r = h.exchange(c.request);
        ASSERT_TRUE(r) << c.request.toStdString();
        EXPECT_EQ(r->status, 400) << c.request.toStdString();
        EXPECT_EQ(r->header("Connection"), "close");
        EXPECT_TRUE(h.socket->isDisconnected());
        EXPECT_TRUE(log.contains(h.connection->logPrefixForTest() + c.log)) << c.log;
    }
}

TEST_F(ConnectionTest, ZeroContentLengthOnGetIsFine)
{
    Harness h(root);
    EXPECT_EQ(h.exchange(get("/small.txt", "Content-Length: 0\r\n"))->status, 401);
}

TEST_F(ConnectionTest, MissingFileGets404AndStaysOpen)
{
    Harness h(root);
    DigestClient client;
    const auto r = authorizedExchange(h, client, "/missing.txt");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->raw, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(h.socket->isDisconnected());
}

TEST_F(ConnectionTest, WebSocketUpgradeGets404BeforeAuthentication)
{
    Harness h(root);
    const auto r =
        h.exchange(get("/small.txt", "Upgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"));
    EXPECT_EQ(r->status, 404);
    EXPECT_FALSE(h.socket->isDisconnected());
}

// ---- responses ----

TEST_F(ConnectionTest, HeadGivesTheHeadersWithTheLengthAndNoBody)
{
    Harness h(root);
    DigestClient client;
    ASSERT_EQ(authorizedExchange(h, client, "/small.txt", {}, "HEAD")->status, 200);
    h.send(get("/small.txt",
               "Authorization: " + client.authorization("HEAD", "/small.txt") + "\r\n", "HEAD"));
    QByteArray out = h.output();
    const auto r = takeResponse(out, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header("Content-Length"), "1000");
    EXPECT_TRUE(out.isEmpty()) << "no body after the headers";
    EXPECT_EQ(h.socket->writeLog().back().first, HTTPConnection::kTagResponse);
}

TEST_F(ConnectionTest, DirectoryServesItsIndex)
{
    Harness h(root);
    DigestClient client;
    const auto r = authorizedExchange(h, client, "/dir/");
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "<p>index</p>");
    EXPECT_EQ(authorizedExchange(h, client, "/noindex")->status, 404);
}

TEST_F(ConnectionTest, EmptyFileGetsHeadersOnly)
{
    Harness h(root);
    DigestClient client;
    const auto r = authorizedExchange(h, client, "/empty.txt");
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->header("Content-Length"), "0");
    EXPECT_EQ(h.socket->writeLog().back().first, HTTPConnection::kTagResponse);
}

TEST_F(ConnectionTest, SingleRangeGets206WithExactLength)
{
    Harness h(root);
    DigestClient client;
    const auto r = authorizedExchange(h, client, "/small.txt", "Range: bytes=10-19\r\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->statusLine, "HTTP/1.1 206 Partial Content");
    EXPECT_EQ(r->header("Content-Length"), "10");
    EXPECT_EQ(r->header("Content-Range"), "bytes 10-19/1000");
    EXPECT_EQ(r->body, small.mid(10, 10));
    const auto suffix = authorizedExchange(h, client, "/small.txt", "Range: bytes=-5\r\n");
    EXPECT_EQ(suffix->header("Content-Range"), "bytes 995-999/1000");
    EXPECT_EQ(suffix->body, small.right(5));
}

TEST_F(ConnectionTest, MultipleRangesGetMultipartWithExactLength)
{
    Harness h(root);
    DigestClient client;
    const auto r = authorizedExchange(h, client, "/small.txt", "Range: bytes=900-909, 0-4,500\r\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 206);
    const QByteArray type = r->header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/byteranges; boundary="));
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    const QByteArray expected =
        "\r\n--" + boundary + "\r\nContent-Range: bytes 0-4/1000\r\n\r\n" + small.mid(0, 5) +
        "\r\n--" + boundary + "\r\nContent-Range: bytes 500-500/1000\r\n\r\n" + small.mid(500, 1) +
        "\r\n--" + boundary + "\r\nContent-Range: bytes 900-909/1000\r\n\r\n" + small.mid(900, 10) +
        "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(r->header("Content-Length").toLongLong(), expected.size());
    EXPECT_EQ(r->body, expected);
    EXPECT_FALSE(h.socket->isDisconnected());
    EXPECT_EQ(authorizedExchange(h, client, "/small.txt")->status, 200) << "the connection goes on";
}

TEST_F(ConnectionTest, UnusableRangesGiveTheWholeBody)
{
    Harness h(root);
    DigestClient client;
    for (const char *range :
         {"bytes=-0", "bytes=1000-", "bytes=5-2", "bytes=0-10,5-6", "pages=1"}) {
        const auto r =
            authorizedExchange(h, client, "/small.txt", QByteArray("Range: ") + range + "\r\n");
        ASSERT_TRUE(r) << range;
        EXPECT_EQ(r->status, 200) << range;
        EXPECT_FALSE(r->hasHeader("Content-Range"));
        EXPECT_EQ(r->body, small) << range;
    }
}

// ---- keep-alive and closing ----

TEST_F(ConnectionTest, PipelinedRequestsAreAnsweredInOrder)
{
    Harness h(root);
    DigestClient client;
    ASSERT_EQ(authorizedExchange(h, client, "/small.txt")->status, 200);
    const QByteArray first =
        get("/small.txt", "Authorization: " + client.authorization("GET", "/small.txt") + "\r\n");
    const QByteArray second =
        get("/missing", "Authorization: " + client.authorization("GET", "/missing") + "\r\n");
    const QByteArray third_ =
        get("/small.txt", "Authorization: " + client.authorization("GET", "/small.txt") +
                              "\r\nRange: bytes=0-0\r\n");
    h.send(first + second + third_);
    QByteArray out = h.output();
    EXPECT_EQ(takeResponse(out)->status, 200);
    EXPECT_EQ(takeResponse(out)->status, 404);
    const auto third = takeResponse(out);
    EXPECT_EQ(third->status, 206);
    EXPECT_EQ(third->body, small.left(1));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(ConnectionTest, ClosingRulesOfHTTP10And11)
{
    struct Case
    {
        const char *version;
        const char *connection;
        bool closes;
    } cases[] = {
        {"HTTP/1.1", nullptr, false}, {"HTTP/1.1", "close", true},
        {"HTTP/1.1", "Close", true},  {"HTTP/1.1", "keep-alive", false},
        {"HTTP/1.0", nullptr, true},  {"HTTP/1.0", "keep-alive", false},
        {"HTTP/1.0", "close", true},
    };
    for (const Case &c : cases) {
        Harness h(root);
        const QByteArray extra =
            c.connection ? QByteArray("Connection: ") + c.connection + "\r\n" : QByteArray();
        const auto r = h.exchange(get("/small.txt", extra, "GET", c.version));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401);
        EXPECT_EQ(h.socket->isDisconnected(), c.closes)
            << c.version << " " << (c.connection ? c.connection : "-");
    }
}

// ---- limits and time-outs ----

TEST_F(ConnectionTest, HeaderLimitsPassAtTheLimitAndCloseWithoutAnswerPastIt)
{
    // A line of 8190 bytes, and a hundred lines with the request line.
    const auto longLine = [](int size) {
        return "X-Long: " + QByteArray(size - 8 - 2, 'a') + "\r\n";
    };
    QByteArray ninetyNine;
    for (int i = 0; i < 99; ++i)
        ninetyNine += "X-" + QByteArray::number(i) + ": v\r\n";
    const std::pair<QByteArray, QByteArray> limits[] = {
        {longLine(8190), longLine(8191)},
        {ninetyNine, ninetyNine + "X-last: v\r\n"},
    };
    for (const auto &[atLimit, past] : limits) {
        {
            Harness h(root);
            EXPECT_EQ(h.exchange("GET /small.txt HTTP/1.1\r\n" + atLimit + "\r\n")->status, 401);
        }
        Harness h(root);
        h.send("GET /small.txt HTTP/1.1\r\n" + past);
        EXPECT_TRUE(h.socket->isDisconnected());
        EXPECT_TRUE(h.socket->written().isEmpty()) << "no answer";
        EXPECT_TRUE(h.died);
    }
}

TEST_F(ConnectionTest, HeaderReadTimesOutAfter30SecondsWithoutAnswer)
{
    Harness h(root);
    ASSERT_TRUE(h.socket->timerArmed(FakeSocket::Timer::read));
    EXPECT_EQ(h.socket->timerSeconds(FakeSocket::Timer::read), HTTPConnection::kHeaderReadTimeout);
    h.send("GET /small.txt HTTP/1.1\r\n");
    ASSERT_TRUE(h.socket->timerArmed(FakeSocket::Timer::read));
    h.socket->fireTimer(FakeSocket::Timer::read);
    h.queue->drain();
    EXPECT_TRUE(h.socket->isDisconnected());
    EXPECT_TRUE(h.socket->written().isEmpty());
    EXPECT_TRUE(h.died);
}

// ---- request bodies ----

TEST_F(ConnectionTest, BodyArrivesInPiecesOfAtMost524288Bytes)
{
    Harness h(root);
    h.connection->requireAuthentication = false;
    const QByteArray body = pattern(1200000);
    h.send(get("/echo", "Content-Length: 1200000\r\n", "POST") + body);
    EXPECT_EQ(h.connection->preparedSize, 1200000u);
    EXPECT_EQ(h.connection->bodyPieces,
              (std::vector<qsizetype>{524288, 524288, 1200000 - 2 * 524288}));
    EXPECT_EQ(h.connection->receivedBody, body);
    EXPECT_EQ(h.connection->finishedBodies, 1);
    QByteArray out = h.output();
    EXPECT_EQ(takeResponse(out)->body.size(), body.size());
    EXPECT_FALSE(h.socket->isDisconnected());
}

TEST_F(ConnectionTest, BodyOfARequestThatFailsAuthenticationIsNeverRead)
{
    for (const QByteArray &framing : {QByteArray("Content-Length: 1200000\r\n"),
                                      QByteArray("Transfer-Encoding: chunked\r\n")}) {
        Harness h(root);
        h.send(get("/echo", framing + "Expect: 100-continue\r\n", "PUT"));
        QByteArray out = h.output();
        const auto r = takeResponse(out);
        ASSERT_TRUE(r) << framing.toStdString();
        EXPECT_EQ(r->status, 401);
        EXPECT_TRUE(r->hasHeader("WWW-Authenticate"));
        EXPECT_EQ(r->header("Connection"), "close");
        EXPECT_TRUE(out.isEmpty()) << "no 100 Continue";
        EXPECT_FALSE(h.connection->preparedSize.has_value());
        EXPECT_TRUE(h.socket->isDisconnected());
    }
}

TEST_F(ConnectionTest, EmptyBodyOfARequestThatFailsAuthenticationKeepsTheConnection)
{
    // The first request of a digest client that sends its body only once
    // it knows the challenge.
    Harness h(root);
    const auto r = h.exchange(get("/echo", "Content-Length: 0\r\n", "PUT"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_FALSE(r->hasHeader("Connection"));
    EXPECT_FALSE(h.socket->isDisconnected());
}

TEST_F(ConnectionTest, ExpectContinueIsAnsweredOnceTheRequestMayGoOn)
{
    Harness h(root);
    DigestClient client;
    ASSERT_EQ(authorizedExchange(h, client, "/small.txt")->status, 200);
    h.send(get("/echo",
               "Authorization: " + client.authorization("PUT", "/echo") +
                   "\r\nContent-Length: 5\r\nExpect: 100-Continue\r\n",
               "PUT"));
    EXPECT_EQ(h.output(), "HTTP/1.1 100 Continue\r\n\r\n");
    const auto r = h.exchange("hello");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "hello");

    // HTTP/1.0 knows no interim answers.
    h.connection->requireAuthentication = false;
    h.send(get("/echo", "Content-Length: 2\r\nExpect: 100-continue\r\nConnection: keep-alive\r\n",
               "PUT", "HTTP/1.0"));
    EXPECT_TRUE(h.output().isEmpty());
}

TEST_F(ConnectionTest, BodyReadsTimeOutAfter30SecondsWithoutProgress)
{
    Harness h(root);
    h.connection->requireAuthentication = false;
    h.send(get("/echo", "Content-Length: 10\r\n", "POST") + "abc");
    ASSERT_TRUE(h.socket->timerArmed(FakeSocket::Timer::read));
    EXPECT_EQ(h.socket->timerSeconds(FakeSocket::Timer::read), HTTPConnection::kBodyReadTimeout);
    const int armed = h.socket->timerArmings(FakeSocket::Timer::read);
    h.send("de");
    EXPECT_GT(h.socket->timerArmings(FakeSocket::Timer::read), armed)
        << "progress starts the time again";
    h.socket->fireTimer(FakeSocket::Timer::read);
    h.queue->drain();
    EXPECT_TRUE(h.socket->isDisconnected());
    EXPECT_TRUE(h.died);

    Harness chunked(root);
    chunked.connection->requireAuthentication = false;
    chunked.send(get("/echo", "Transfer-Encoding: chunked\r\n", "POST") + "5\r\nab");
    ASSERT_TRUE(chunked.socket->timerArmed(FakeSocket::Timer::read));
    chunked.socket->fireTimer(FakeSocket::Timer::read);
    chunked.queue->drain();
    EXPECT_TRUE(chunked.socket->isDisconnected());
}

TEST_F(ConnectionTest, ChunkedBodyIsDecoded)
{
    Harness h(root);
    h.connection->requireAuthentication = false;
    const auto r = h.exchange(get("/echo", "Transfer-Encoding: chunked\r\n", "POST") +
                              "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(h.connection->preparedSize, HTTPConnection::kChunkedContentLength);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "hello world");
    EXPECT_FALSE(h.socket->isDisconnected());
    EXPECT_EQ(h.exchange(get("/echo", "Transfer-Encoding: Chunked\r\n", "POST") +
                         "A\r\n0123456789\r\n0\r\n\r\n")
                  ->body,
              "0123456789");
}

TEST_F(ConnectionTest, LargeChunkIsHandedOverInPieces)
{
    Harness h(root);
    h.connection->requireAuthentication = false;
    const QByteArray data = pattern(600000);
    const auto r = h.exchange(get("/echo", "Transfer-Encoding: chunked\r\n", "POST") +
                              QByteArray::number(600000, 16) + "\r\n" + data + "\r\n0\r\n\r\n");
    EXPECT_EQ(h.connection->bodyPieces, (std::vector<qsizetype>{524288, 600000 - 524288}));
    EXPECT_EQ(r->body, data);
}

TEST_F(ConnectionTest, BadChunkFramingGets400)
{
    struct Case
    {
        QByteArray body;
        const char *log;
    } cases[] = {
        {"zz\r\n", ": Method expects chunk size, but received something else"},
        {"\r\n", ": Method expects chunk size, but received something else"},
        {"-1\r\n", ": Method expects chunk size, but received something else"},
        {"10000000000000000\r\n", ": Method expects chunk size, but received something else"},
        {"3\r\nabcXY", ": Method expects chunk trailer, but is missing"},
    };
    for (const Case &c : cases) {
        LogCatcher log;
        Harness h(root);
        h.connection->requireAuthentication = false;
        const auto r = h.exchange(get("/echo", "Transfer-Encoding: chunked\r\n", "POST") + c.body);
        ASSERT_TRUE(r) << c.body.toStdString();
        EXPECT_EQ(r->status, 400);
        EXPECT_TRUE(h.socket->isDisconnected());
        EXPECT_TRUE(log.contains(h.connection->logPrefixForTest() + c.log)) << c.log;
    }
}

TEST_F(ConnectionTest, ChunkLimitsCloseWithoutAnswer)
{
    {
        Harness h(root);
        h.connection->requireAuthentication = false;
        h.send(get("/echo", "Transfer-Encoding: chunked\r\n", "POST") + QByteArray(199, '0') +
               "1\r\n");
        EXPECT_TRUE(h.socket->isDisconnected()) << "a size line over 200 bytes";
        EXPECT_TRUE(h.socket->written().isEmpty());
    }
    QByteArray trailers;
    for (int i = 0; i < 101; ++i)
        trailers += "X-T" + QByteArray::number(i) + ": v\r\n";
    Harness h(root);
    h.connection->requireAuthentication = false;
    h.send(get("/echo", "Transfer-Encoding: chunked\r\n", "POST") + "1\r\na\r\n0\r\n" + trailers);
    EXPECT_TRUE(h.socket->isDisconnected()) << "trailer lines count with the header lines";
    EXPECT_TRUE(h.socket->written().isEmpty());
}

// ---- streaming and responses that report ----

TEST_F(ConnectionTest, LargeBodyKeepsAtMostOnePieceUnsent)
{
    const QByteArray big = pattern(3 * 1024 * 1024 + 17);
    ASSERT_TRUE(writeFile(root + "/big.bin", big));
    Harness h(root);
    h.connection->requireAuthentication = false;
    h.socket->setAutoCompleteWrites(false);
    h.send(get("/big.bin"));
    int rounds = 0;
    while (h.socket->hasWritesInFlight() && rounds < 100) {
        h.socket->completeWrites();
        h.queue->drain();
        ++rounds;
    }
    QByteArray out = h.output();
    const auto r = takeResponse(out);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body.size(), big.size());
    EXPECT_TRUE(r->body == big);
    EXPECT_LE(h.socket->mostUnsentBytes(), HTTPConnection::kPieceSize + 512)
        << "a piece and the headers at most";
    EXPECT_GE(rounds, 7);
    for (const auto &[tag, size] : h.socket->writeLog())
        EXPECT_LE(size_t(size), HTTPConnection::kPieceSize);
}

TEST_F(ConnectionTest, AsyncFileResponseServesWholeAndRanges)
{
    const QByteArray big = pattern(1300000);
    ASSERT_TRUE(writeFile(root + "/big.bin", big));
    Harness h(root);
    h.connection->requireAuthentication = false;
    HTTPConnection *connection = h.connection.get();
    h.connection->responder = [connection](const QString &,
                                           const QString &path) -> std::shared_ptr<HTTPResponse> {
        const QString file = connection->filePathForURI(path, false);
        return file.isNull() ? nullptr : HTTPAsyncFileResponse::create(file, connection);
    };
    QByteArray out;
    auto runFor = [&](const QByteArray &request) {
        h.send(request);
        std::optional<Response> r;
        h.runUntil([&] {
            out += h.output();
            QByteArray copy = out;
            r = takeResponse(copy);
            if (r)
                out = copy;
            return r.has_value();
        });
        return r;
    };
    const auto whole = runFor(get("/big.bin"));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->body == big);
    const auto one = runFor(get("/big.bin", "Range: bytes=1000-600999\r\n"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 206);
    EXPECT_TRUE(one->body == big.mid(1000, 600000));
    const auto many = runFor(get("/big.bin", "Range: bytes=0-9,-10\r\n"));
    ASSERT_TRUE(many);
    EXPECT_TRUE(many->body.contains(big.left(10)));
    EXPECT_TRUE(many->body.contains(big.right(10) + "\r\n--"));
    EXPECT_EQ(many->header("Content-Length").toLongLong(), many->body.size());
    EXPECT_FALSE(h.socket->isDisconnected());
}

TEST_F(ConnectionTest, FileThatShrinksAbortsAndCloses)
{
    const QByteArray big = pattern(800000);
    ASSERT_TRUE(writeFile(root + "/shrinks.bin", big));
    Harness h(root);
    h.connection->requireAuthentication = false;
    const QString path = root + "/shrinks.bin";
    HTTPConnection *connection = h.connection.get();
    h.connection->responder = [connection, path](const QString &,
                                                 const QString &) -> std::shared_ptr<HTTPResponse> {
        auto response = HTTPFileResponse::create(path, connection);
        QFile::resize(path, 100);
        return response;
    };
    h.send(get("/shrinks.bin"));
    EXPECT_TRUE(h.socket->isDisconnected());
    QByteArray out = h.output();
    EXPECT_TRUE(out.startsWith("HTTP/1.1 200 OK"));
    EXPECT_TRUE(out.endsWith(big.left(100)));
}

namespace {
// A response that holds its headers back, then hands out a chunked body.
class ChunkedResponse : public HTTPResponse
{
public:
    QList<QByteArray> pieces;
    bool delayed = true;
    uint64_t contentLength() override { return 0; }
    uint64_t offset() override { return 0; }
    void setOffset(uint64_t) override {}
    QByteArray readDataOfLength(size_t) override
    {
        return pieces.isEmpty() ? QByteArray() : pieces.takeFirst();
    }
    bool isDone() override { return pieces.isEmpty(); }
    bool isChunked() override { return true; }
    bool delayResponseHeaders() override { return delayed; }
    HTTPHeaderList httpHeaders() override { return {{"Accept-Ranges", "none"}, {"X-Extra", "1"}}; }
};
} // namespace

TEST_F(ConnectionTest, ChunkedResponseWithDelayedHeadersIgnoresRange)
{
    Harness h(root);
    h.connection->requireAuthentication = false;
    auto response = std::make_shared<ChunkedResponse>();
    response->pieces = {"hello", QByteArray(26, 'z')};
    h.connection->responder = [response](const QString &, const QString &) { return response; };
    h.send(get("/anything", "Range: bytes=0-1\r\n"));
    EXPECT_TRUE(h.socket->written().isEmpty()) << "headers held back";
    response->delayed = false;
    h.connection->responseHasAvailableData(response.get());
    h.queue->drain();
    const QByteArray out = h.output();
    ASSERT_TRUE(out.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(out.contains("\r\nTransfer-Encoding: chunked\r\n"));
    EXPECT_TRUE(out.contains("\r\nAccept-Ranges: none\r\n")) << "the response's own fields replace";
    EXPECT_TRUE(out.contains("\r\nX-Extra: 1\r\n"));
    EXPECT_FALSE(out.contains("Content-Length"));
    EXPECT_TRUE(
        out.endsWith("\r\n\r\n5\r\nhello\r\n1a\r\nzzzzzzzzzzzzzzzzzzzzzzzzzz\r\n0\r\n\r\n"));
    EXPECT_FALSE(h.socket->isDisconnected());
}

TEST_F(ConnectionTest, ResponseStatusIsUsed)
{
    Harness h(root);
    h.connection->requireAuthentication = false;
    h.connection->responder = [](const QString &, const QString &) {
        return std::make_shared<HTTPDataResponse>("made", 201,
                                                  HTTPHeaderList{{"Content-Type", "text/plain"}});
    };
    const auto r = h.exchange(get("/x"));
    EXPECT_EQ(r->statusLine, "HTTP/1.1 201 Created");
    EXPECT_EQ(r->header("Content-Type"), "text/plain");
    EXPECT_EQ(r->body, "made");
    EXPECT_EQ(h.connection->finishedResponses, 1);
}

TEST_F(ConnectionTest, ReportsFromAResponseNotCurrentAreLoggedAndIgnored)
{
    LogCatcher log;
    Harness h(root);
    HTTPDataResponse stranger("x");
    h.connection->responseHasAvailableData(&stranger);
    h.connection->responseDidAbort(&stranger);
    h.queue->drain();
    EXPECT_TRUE(log.contains(h.connection->logPrefixForTest() +
                             ": responseHasAvailableData: - Sender is not current httpResponse"));
    EXPECT_TRUE(log.contains(h.connection->logPrefixForTest() +
                             ": responseDidAbort: - Sender is not current httpResponse"));
    EXPECT_FALSE(h.socket->isDisconnected());
}

TEST_F(ConnectionTest, StopClosesAndTellsTheServer)
{
    Harness h(root);
    h.connection->stop();
    h.queue->drain();
    EXPECT_TRUE(h.socket->isDisconnected());
    EXPECT_TRUE(h.died);
}

// ---- file paths ----

TEST_F(ConnectionTest, FilePathForURIStaysBelowTheRoot)
{
    LogCatcher log;
    Harness h(root);
    TestConnection &c = *h.connection;
    EXPECT_EQ(c.filePathForURI("/small.txt", false), root + "/small.txt");
    EXPECT_EQ(c.filePathForURI("/a%20b/c?x#y", true), root + "/a b/c");
    EXPECT_EQ(c.filePathForURI("http://host/small.txt", false), root + "/small.txt");
    EXPECT_EQ(c.filePathForURI("/missing.txt", false), root + "/missing.txt") << "existing or not";
    EXPECT_EQ(c.filePathForURI("/", true), root + "/");
    EXPECT_EQ(c.filePathForURI("/dir/", false), root + "/dir/index.html");
    EXPECT_TRUE(c.filePathForURI("/noindex", false).isNull());
    EXPECT_EQ(c.filePathForURI("/dir/../small.txt", false), root + "/small.txt");
    for (const char *outside :
         {"/..", "/../etc/passwd", "/%2e%2e/x", "/dir/../..", "/..%2fx", "/dir/..", "/%zz", "/%00"})
        EXPECT_TRUE(c.filePathForURI(outside, true).isNull()) << outside;
    EXPECT_TRUE(log.contains(c.logPrefixForTest() + ": Request for file outside document root"));

    Harness noRoot{QString()};
    EXPECT_TRUE(noRoot.connection->filePathForURI("/x", true).isNull());
    EXPECT_TRUE(
        log.contains(noRoot.connection->logPrefixForTest() + ": No configured document root"));
    Harness relative{QStringLiteral("relative/root")};
    EXPECT_TRUE(relative.connection->filePathForURI("/x", true).isNull());
    EXPECT_TRUE(log.contains(relative.connection->logPrefixForTest() +
                             ": Document root is invalid file path"));
}
