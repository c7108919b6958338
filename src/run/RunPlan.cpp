// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/RunPlan.h"

namespace {

// The list of a plan made without one.
class NoMessages final : public MessageList
{
public:
    // Every answer is empty or zero, so callers of messages() can use this list like any other,
    // without testing for null.
    qint32 lineCount() const override { return 0; }
    DisplayLine displayLine(qint64) const override { return {}; }
    bool indexable() const override { return true; }
    qint32 messageCount() const override { return 0; }
    QString messageText(qint32) const override { return {}; }
    QStringList layOut(const QString&) const override { return {}; }
};

} // namespace

// A null list is replaced here, which is what lets messages() dereference its pointer unchecked.
RunPlan::RunPlan(const TLoginSettings& login, std::chrono::milliseconds interval, bool multi,
                 bool skipEmptyServer, std::shared_ptr<const MessageList> messages)
    : m_login(login), m_endpoint(login), m_interval(interval), m_multi(multi),
      m_skipEmptyServer(skipEmptyServer),
      m_messages(messages ? std::move(messages) : std::make_shared<NoMessages>())
{}

RunPlan::RunPlan() : RunPlan(TLoginSettings{}, StartupInterval, false, false, nullptr)
{}

// Login and endpoint change together, so the endpoint cannot go on naming the server of an earlier
// login.
void RunPlan::setLogin(const TLoginSettings& login)
{
    m_login = login;
    m_endpoint = CheckedEndpoint(login);
}
