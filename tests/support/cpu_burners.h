#pragma once

#include <QProcess>

#include <memory>
#include <vector>

namespace velu::test {

// Busy processes beside a test, one per core by default, so that it meets the
// loaded machine a user may have: each spins until the burners go, and each is
// ended by its own process id.
class CpuBurners {
public:
    explicit CpuBurners(int count = 0);
    ~CpuBurners();
    CpuBurners(const CpuBurners&) = delete;
    CpuBurners& operator=(const CpuBurners&) = delete;

    // How many are spinning.
    int running() const;

private:
    std::vector<std::unique_ptr<QProcess>> m_burners;
};

}  // namespace velu::test
