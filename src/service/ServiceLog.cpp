/*
 * Picks the process-wide Qt message pattern from the environment; a QT_MESSAGE_PATTERN that is
 * set, even to nothing, wins over both formats.
 */
#include "service/ServiceLog.h"

#include <QString>
#include <QtGlobal>

void installServiceLogFormat()
{
    if (qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
        return;
    if (qEnvironmentVariableIsEmpty("JOURNAL_STREAM"))
        qSetMessagePattern(
            QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{category}: %{message}"));
    else
        qSetMessagePattern(QStringLiteral("%{category}: %{message}"));
}
