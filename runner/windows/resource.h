#pragma once

// The application icon's group.
#define IDI_APP_ICON 101
