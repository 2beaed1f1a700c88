#include "training/QX_FindTrainSearchViewController.h"

QX_FindTrainSearchViewController::QX_FindTrainSearchViewController(QWidget *parent)
    : QX_FindTrainRootViewController(parent) {}
