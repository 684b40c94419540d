// A kernel header: below every floor but the ground.
#pragma once
