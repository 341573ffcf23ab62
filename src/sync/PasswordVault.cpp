#include "sync/PasswordVault.h"

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Kithbook sync");

// A job outlives the vault that started it: the secret service answers a job through a
// pointer of its own, so a job deleted before that answer would be written to once freed.
// Each job deletes itself once it has finished; its connection to the vault goes with the
// vault, so nobody hears an answer that comes after.
template <typename Job>
Job *unownedJob(const QString &account)
{
    auto *job = new Job(kService);
    job->setAutoDelete(true);
    job->setKey(account);
    return job;
}

} // namespace

void PasswordVault::read(const QString &account, std::function<void(const Read &)> done)
{
    auto *job = unownedJob<QKeychain::ReadPasswordJob>(account);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        Read read;
        if (job->error() == QKeychain::NoError) {
            read.outcome = Read::Outcome::Found;
            read.password = job->textData();
        } else if (job->error() != QKeychain::EntryNotFound) {
            read.outcome = Read::Outcome::NoSecretService;
        }
        done(read);
    });
    job->start();
}

void PasswordVault::write(const QString &account, const QString &password, std::function<void(bool)> done)
{
    auto *job = unownedJob<QKeychain::WritePasswordJob>(account);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(job->error() == QKeychain::NoError); });
    job->start();
}

void PasswordVault::remove(const QString &account)
{
    unownedJob<QKeychain::DeletePasswordJob>(account)->start();
}
