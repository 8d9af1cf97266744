#pragma once

#include "support/DesignerDocumentTest.h"

using ControlTest = DesignerDocumentTest;
