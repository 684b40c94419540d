/*
 * Sets the datum-build mark during construction, before a derived class's constructor body runs.
 */
#include "features/surface/RynDatumModelingOperator.h"

#include "model/document/HevKrFeatureInfo.h"

RynDatumModelingOperator::RynDatumModelingOperator() { SetDatumBuild(true); }

RynDatumModelingOperator::~RynDatumModelingOperator() = default;
