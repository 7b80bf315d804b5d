/*
 * Turns the repository's rows into MyDua values, keeping their order and passing on only the id
 * and two texts.
 */
#include "features/duas/application/my_duas.h"

#include "features/duas/data/duas_repository.h"

namespace velu {

MyDuas::MyDuas(std::shared_ptr<DuasRepository> repository) : m_repository(std::move(repository)) {}

QCoro::Task<QList<MyDua>> MyDuas::all() const
{
    // The coroutine holds its own reference, so the repository survives the await even if this
    // object is destroyed meanwhile.
    const std::shared_ptr<DuasRepository> repository = m_repository;
    const QList<UserDuaRow> rows = co_await repository->userDuas();
    QList<MyDua> duas;
    duas.reserve(rows.size());
    for (const UserDuaRow& row : rows)
        duas.append(MyDua{row.id, row.arabic, row.translation});
    co_return duas;
}

const Provider<std::shared_ptr<const MyDuas>> myDuasProvider{
    "myDuasProvider", [](Ref& ref) { return std::make_shared<const MyDuas>(ref.watch(duasRepositoryProvider)); }};

}  // namespace velu
