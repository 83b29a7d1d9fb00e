#pragma once

#include <QIODevice>

#include "core/mail/Mail.h"

namespace kelvo {

// The mail block, in which the recorder hands a mail to postrunner. docs/recorder.md has the layout.
namespace EmailStream {

// What postrunner sends whenever it is ready for a block; in place of it, after a mail that it could not
// send, the other.
inline constexpr char kDoorBell = '\a';
inline constexpr char kNotSent = '\x15';

QByteArray Write(const Mail& mail);
// Reads exactly one block from a blocking device. Nothing at its end, or when the bytes are no block.
std::optional<Mail> Read(QIODevice& input);

}  // namespace EmailStream
}  // namespace kelvo
