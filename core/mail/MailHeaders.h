#pragma once

#include <QSet>

#include "core/mail/Mail.h"

namespace kelvo {

// Whatever the mail's texts hold, no result of these has a line end that could start a header or an
// SMTP command of its own.

QByteArrayList MailHeaders(const Mail& mail);
// "Ann <a@b>, c@d; A@B" gives "<a@b>" and "<c@d>": each mailbox once.
QByteArrayList EnvelopeAddresses(const QString& list);
// The entries of a list separated by commas or semicolons, trimmed, as they are written: "\"B, Ben\" <b@d>;
// c@d" gives "\"B, Ben\" <b@d>" and "c@d". A piece without an address before a name in front of an
// address is part of that name: "Smith, John <j@d>" is one entry.
QStringList AddressEntries(const QString& list);
// The mailbox that an entry names, in lower case: "Ann <Ann@B.org>" and "ann@b.org" are one mailbox.
QString MailboxOf(const QString& entry);
// The entries of `list` whose mailboxes `named` does not hold yet; `named` then holds them.
QStringList NewEntries(const QString& list, QSet<QString>& named);
// For each recipient of the list, the entries of its To that its event mail goes to. A mailbox gets an
// event once: from the first enabled recipient that names it and wants the picture, else from the first
// enabled recipient that names it. None for a recipient that is off.
std::vector<QStringList> Addressees(const std::vector<contact_property>& recipients);
QByteArray OnOneLine(const QString& text);

}  // namespace kelvo
