#pragma once

#include "core/state/state.h"
#include "features/quran/domain/ayah.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace velu {

class QuranRepository;

// What other features read of the Quran text: verses by range or by id. They
// go through this rather than the Quran's data layer.
class QuranVerses {
public:
    explicit QuranVerses(std::shared_ptr<QuranRepository> repository);

    // The verses from `from` to `to`, both included, in order.
    QCoro::Task<QList<Ayah>> range(AyahRef from, AyahRef to) const;
    // The verses of the ids (1..6236) that exist, in id order.
    QCoro::Task<QList<Ayah>> byIds(QList<int> ids) const;

private:
    std::shared_ptr<QuranRepository> m_repository;
};

// Over the scope's Quran repository: a new one when the Quran database comes
// back after a failure.
extern const Provider<std::shared_ptr<const QuranVerses>> quranVersesProvider;

}  // namespace velu
