// The connection block at the end of an exported light viewer, which anyone may have changed.
#include "core/foundation/Blowfish.h"
#include "core/playback/export/ViewerPackage.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An input of the block's length is taken as its digits; any other is what they encipher, so that
    // the fuzzer reaches past the cipher.
    QByteArray digits(reinterpret_cast<const char*>(data), qsizetype(size));
    if (digits.size() != ViewerPackageBlock::kDigitCount)
        digits = Vorn4blowfish().EncryptToDigits(
            digits.leftJustified(ViewerPackageBlock::kDigitCount / 3, '\0', true));
    const std::optional<ViewerPackageBlock> block = ViewerPackageBlock::FromDigits(digits);
    if (!block)
        return 0;
    const QByteArray written = block->ToDigits();
    fuzz::Expect(written.size() == ViewerPackageBlock::kDigitCount, "a block has its number of digits");
    const std::optional<ViewerPackageBlock> again = ViewerPackageBlock::FromDigits(written);
    fuzz::Expect(again.has_value(), "a written block reads back");
    fuzz::Expect(again->ToDigits() == written, "a block reads back the same");
    return 0;
}
