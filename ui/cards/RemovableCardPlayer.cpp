#include "ui/cards/RemovableCardPlayer.h"

#include "core/foundation/Translator.h"

namespace kelvo {

RemovableCardPlayer::RemovableCardPlayer(Roots roots, SoundDevices& sound)
    : TFormPlayer(sound, ClipStep::OneTenth, nullptr), roots_(std::move(roots)) {
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    BusyBox().SetText(Translate("Refreshing ..."), UiText(Text::Info), TDoing::Mode::ClosesOnClick);
    pollTimer_.setSingleShot(true);
    pollTimer_.setInterval(1s);
    connect(&pollTimer_, &QTimer::timeout, this, &RemovableCardPlayer::Poll);
    pollTimer_.start();
}

void RemovableCardPlayer::Poll() {
    drives_.Run(roots_, [this](QStringList roots) {
        roots.sort();
        roots.removeDuplicates();
        if (std::ranges::equal(roots, cards_, {}, {}, &Cards::value_type::first))
            pollTimer_.start();
        else
            Refresh(roots);
    });
}

void RemovableCardPlayer::Refresh(const QStringList& roots) {
    BusyBox().show();
    const auto scan = [roots, known = cards_] {
        Cards cards;
        for (const QString& root : roots)
            cards[root] = known.contains(root) ? known.at(root) : ScanCardDrive(root);
        return cards;
    };
    drives_.Run(scan, [this](Cards cards) {
        cards_ = std::move(cards);
        CardRecordings all;
        for (const auto& [root, recordings] : cards_)
            all.insert(all.end(), recordings.begin(), recordings.end());
        SetRecordings(std::move(all));
        BusyBox().close();
        pollTimer_.start();
    });
}

}  // namespace kelvo
