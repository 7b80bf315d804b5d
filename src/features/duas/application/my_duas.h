#pragma once

#include "core/state/state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace velu {

class DuasRepository;

// A dua the person wrote, as other features read it.
struct MyDua {
    qint64 id = 0;
    QString arabic;
    QString translation;
    friend bool operator==(const MyDua&, const MyDua&) = default;
};

// What other features read of the person's duas. They go through this rather
// than the duas' data layer.
class MyDuas {
public:
    explicit MyDuas(std::shared_ptr<DuasRepository> repository);

    // Newest first, as the duas page lists them.
    QCoro::Task<QList<MyDua>> all() const;

private:
    std::shared_ptr<DuasRepository> m_repository;
};

extern const Provider<std::shared_ptr<const MyDuas>> myDuasProvider;

}  // namespace velu
