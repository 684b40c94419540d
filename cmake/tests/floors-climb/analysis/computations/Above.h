// A service the analyses own.
#pragma once
