#pragma once

namespace sgd {}
