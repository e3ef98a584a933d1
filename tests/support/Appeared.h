#pragma once

#include <QByteArray>

#include <functional>

// Tells the test what another program put where, for the invariant it checks.
using Appeared = std::function<void(const QByteArray &path)>;
