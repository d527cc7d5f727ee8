/*
 * Runs a private mosquitto broker for a test. Prepare picks a free loopback port and writes the
 * configuration, the password file and, with TLS, freshly made certificates into a temporary
 * folder; it does so once, so a later Start reuses the same port, folder and persistence. Start
 * launches the process and polls with plain TCP connects until it accepts one. Stop, Kill, Save
 * and Freeze act on the running process with signals, and each does nothing when it is not
 * running.
 */
#include "MosquittoBroker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port that nothing listens on now: the system's choice for a socket bound
// to port 0.
int FreeLoopbackPort()
{
    // Binding to port 0 makes the system choose a port; getsockname reads it back. Any failure
    // returns 0, which Prepare treats as no port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    // A connect that succeeds means something is listening on the port.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

bool Run(const QString& program, const QStringList& arguments, QString& error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // Output and errors are merged, so the message carries the command line, what the tool printed
    // and QProcess's error text; 30 s is the limit.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

}  // namespace

QString MosquittoExecutable()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    // Falls back to the sbin folders when the executable is not on PATH.
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {"/usr/sbin", "/usr/local/sbin"})
                           : found;
}

MosquittoBroker::MosquittoBroker()
    : MosquittoBroker(Options())
{
}

MosquittoBroker::MosquittoBroker(Options options)
    : options_(std::move(options))
{
}

// Stops a running broker with SIGTERM, so it gets to save its state.
MosquittoBroker::~MosquittoBroker() { Stop(); }

QString MosquittoBroker::CaFile() const { return dir_.filePath(QStringLiteral("ca.crt")); }

QString MosquittoBroker::Log() const
{
    QFile log(dir_.filePath(QStringLiteral("mosquitto.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool MosquittoBroker::Prepare()
{
    // Once prepared, the port and files stay as they are, so a broker started again comes back on
    // the same port with its persistence.
    if (prepared_)
        return true;
    port_ = FreeLoopbackPort();
    if (!dir_.isValid() || port_ == 0) {
        error_ = QStringLiteral("no folder or no free port for the broker");
        return false;
    }
    QStringList config{
        QStringLiteral("listener %1 127.0.0.1").arg(port_),
        QStringLiteral("persistence true"),
        QStringLiteral("persistence_location %1/").arg(dir_.path()),
        QStringLiteral("log_dest file %1").arg(dir_.filePath(QStringLiteral("mosquitto.log"))),
        QStringLiteral("log_type all"),
        QStringLiteral("max_queued_messages 0"),
    };
    // Run as root (the test command in CI), mosquitto would change to its own
    // user, who may not write the test's folder.
    if (::getuid() == 0)
        config << QStringLiteral("user root");
    if (options_.Users.empty()) {
        config << QStringLiteral("allow_anonymous true");
    } else {
        const QString passwords = dir_.filePath(QStringLiteral("passwords"));
        // Creates the password file empty; each mosquitto_passwd -b call below then adds one user
        // to it, and the first failing call ends Prepare with its message in error_.
        QFile(passwords).open(QIODevice::WriteOnly);
        for (const auto& [user, password] : options_.Users)
            if (!Run(QStringLiteral("mosquitto_passwd"), {"-b", passwords, user, password}, error_))
                return false;
        config << QStringLiteral("allow_anonymous false") << QStringLiteral("password_file ") + passwords;
    }
    if (options_.Tls) {
        const QString ca = CaFile();
        const QString caKey = dir_.filePath(QStringLiteral("ca.key"));
        const QString key = dir_.filePath(QStringLiteral("server.key"));
        const QString request = dir_.filePath(QStringLiteral("server.csr"));
        const QString cert = dir_.filePath(QStringLiteral("server.crt"));
        const QString ext = dir_.filePath(QStringLiteral("server.ext"));
        QFile extFile(ext);
        extFile.open(QIODevice::WriteOnly);
        extFile.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        extFile.close();
        // Three steps: a self-signed CA with its key, a server key with a signing request, then
        // the CA signs that request with the extension file. Both certificates are valid for 2
        // days, and the first failing step stops the rest.
        if (!Run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                             "/CN=Caloriva test CA", "-keyout", caKey, "-out", ca}, error_) ||
            !Run("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", key,
                             "-out", request}, error_) ||
            !Run("openssl", {"x509", "-req", "-in", request, "-CA", ca, "-CAkey", caKey, "-CAcreateserial",
                             "-days", "2", "-extfile", ext, "-out", cert}, error_))
            return false;
        config << QStringLiteral("cafile ") + ca << QStringLiteral("certfile ") + cert
               << QStringLiteral("keyfile ") + key;
    }
    QFile file(dir_.filePath(QStringLiteral("mosquitto.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write((config.join('\n') + '\n').toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write the broker's configuration");
        return false;
    }
    prepared_ = true;
    return true;
}

bool MosquittoBroker::Start()
{
    // An already running broker is left as it is.
    if (Running())
        return true;
    if (!Prepare())
        return false;
    const QString program = MosquittoExecutable();
    if (program.isEmpty()) {
        error_ = QStringLiteral("mosquitto is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(program, {"-c", dir_.filePath(QStringLiteral("mosquitto.conf"))});
    if (!process_->waitForStarted(5000)) {
        error_ = QStringLiteral("mosquitto did not start: ") + process_->errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 10 s; a process that ends meanwhile reports its output together
    // with the broker's log.
    while (waited.elapsed() < 10000) {
        if (process_->state() != QProcess::Running) {
            error_ = QStringLiteral("mosquitto ended: ") + QString::fromLocal8Bit(process_->readAll()) + Log();
            return false;
        }
        if (Accepts(port_))
            return true;
        QThread::msleep(20);
    }
    error_ = QStringLiteral("mosquitto takes no connections on port %1: ").arg(port_) + Log();
    return false;
}

void MosquittoBroker::Stop()
{
    if (!Running())
        return;
    // terminate() sends SIGTERM; a broker still running after 10 s is killed and given 5 s more.
    process_->terminate();
    if (!process_->waitForFinished(10000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    // Dropping the process makes Running() false until the next Start.
    process_.reset();
}

void MosquittoBroker::Kill()
{
    if (!Running())
        return;
    process_->kill();
    process_->waitForFinished(5000);
    process_.reset();
}

bool MosquittoBroker::Running() const { return process_ && process_->state() == QProcess::Running; }

void MosquittoBroker::Save()
{
    // SIGUSR1 goes straight to the broker's process id.
    if (Running())
        ::kill(pid_t(process_->processId()), SIGUSR1);
}

void MosquittoBroker::Freeze()
{
    // The process stays in the Running state, so Running() still holds while it is stopped.
    if (Running())
        ::kill(pid_t(process_->processId()), SIGSTOP);
}
