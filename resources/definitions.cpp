// Resource definitions that are data structures rather than files: menus, soft-key bars, dialogs.
