#pragma once

#include "core/mail/Mail.h"

namespace kelvo {

// Whatever the mail's texts hold, no result of these has a line end that could start a header or an
// SMTP command of its own.

QByteArrayList MailHeaders(const Mail& mail);
// "Ann <a@b>, c@d" gives "<a@b>" and "<c@d>".
QByteArrayList EnvelopeAddresses(const QString& list);
QByteArray OnOneLine(const QString& text);

}  // namespace kelvo
