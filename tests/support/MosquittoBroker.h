#pragma once
// Debian's mosquitto broker for one test or benchmark: its own configuration, persistence
// and log in a temporary folder, listening on a free loopback port. A test
// can stop it and start it again on the same port (the clients' sessions
// and queued messages survive in its persistence file), or kill it.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

class MosquittoBroker {
public:
    struct Options {
        // Users and passwords the broker knows; anonymous clients are refused
        // once there is one.
        std::vector<std::pair<QString, QString>> Users;
        // TLS on the listener with a certificate made for "localhost" and
        // "127.0.0.1"; CaFile() signed it.
        bool Tls = false;
    };

    MosquittoBroker();
    explicit MosquittoBroker(Options options);
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    // Starts the broker and waits until it takes connections; false (with
    // the reason in Error()) when it does not.
    bool Start();
    const QString& Error() const { return error_; }
    // Ends it as a service manager would (SIGTERM): it saves its state.
    void Stop();
    // Ends it at once (SIGKILL): what it did not save is gone, and the
    // clients' connections drop without a word.
    void Kill();
    // Has it write its persistence file now (SIGUSR1), so that a Kill keeps
    // the clients' sessions.
    void Save();
    // Freezes it (SIGSTOP): connections stay open, nothing is answered.
    void Freeze();
    bool Running() const;

    int Port() const { return port_; }
    // The certificate authority of the TLS listener.
    QString CaFile() const;
    QString Log() const;

private:
    bool Prepare();

    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    bool prepared_ = false;
    QString error_;
};

// The mosquitto executable (Debian puts it in /usr/sbin).
QString MosquittoExecutable();
