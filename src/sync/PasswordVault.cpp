/*
 * Each operation starts a QtKeychain job and returns at once; the answer comes with the job's
 * finished signal. The vault is the parent of its jobs, so it has to live until they answer.
 */
#include "sync/PasswordVault.h"

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Kithbook sync");

} // namespace

void PasswordVault::read(const QString &account, std::function<void(const Read &)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(account);
    // With the vault as the connection's context, `done` is not called once the vault is
    // destroyed.
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        Read read;
        if (job->error() == QKeychain::NoError) {
            read.outcome = Read::Outcome::Found;
            read.password = job->textData();
        } else if (job->error() != QKeychain::EntryNotFound) {
            // A missing entry keeps the default outcome, Missing; other errors count as no secret
            // service.
            read.outcome = Read::Outcome::NoSecretService;
        }
        done(read);
    });
    job->start();
}

void PasswordVault::write(const QString &account, const QString &password, std::function<void(bool)> done)
{
    auto *job = new QKeychain::WritePasswordJob(kService, this);
    job->setKey(account);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(job->error() == QKeychain::NoError); });
    job->start();
}

void PasswordVault::remove(const QString &account)
{
    auto *job = new QKeychain::DeletePasswordJob(kService, this);
    job->setKey(account);
    job->start();
}
