/*
 * Passes the numbers to HandOffs and turns its messageHandedOff answer into the state QML shows.
 */
#include "media/MessageComposerViewModel.h"

#include <QClipboard>
#include <QGuiApplication>

MessageComposerViewModel::MessageComposerViewModel(QObject *parent) : QObject(parent)
{
}

void MessageComposerViewModel::setHandOffs(HandOffs *handOffs)
{
    if (m_handOffs)
        disconnect(m_handOffs, nullptr, this, nullptr);
    m_handOffs = handOffs;
    if (m_handOffs)
        connect(m_handOffs, &HandOffs::messageHandedOff, this, [this](bool taken) {
            // The signal reaches every composer connected to the same HandOffs, so only one that
            // is waiting takes the answer.
            if (m_state == HandingOff)
                setState(taken ? HandedOff : CannotSend);
        });
}

void MessageComposerViewModel::send()
{
    if (!m_handOffs || m_state == HandingOff)
        return;
    // Set before the call, so that an answer given during sendMessage is still accepted.
    setState(HandingOff);
    m_handOffs->sendMessage(m_phoneNumbers);
}

void MessageComposerViewModel::copyNumbers() const
{
    QGuiApplication::clipboard()->setText(numbersText());
}

void MessageComposerViewModel::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}
