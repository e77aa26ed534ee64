// CMagneticMap comes with the dialog.
