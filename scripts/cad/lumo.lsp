;;; lumo.lsp - the commands of Lumo, the Hebrew text add-in, for BricsCAD.
;;;
;;; Load it with APPLOAD (Add application file, tick Autoload to have the commands in every
;;; drawing, Load). Each command creates the add-in's object "Lumo.Lumtext", calls one of its
;;; methods, which opens the add-in's editor and returns when it closes, and releases the
;;; object again:
;;;
;;;   HEBTEXT     a new Hebrew text at a picked point, in the current style     Newtext
;;;   HEBEDIT     edit a picked text, attribute, block or multiline text        Edit (USERI1 0)
;;;   HEBATT      edit one attribute, picked inside its block                   Edit (USERI1 2)
;;;   HEBHANDLE   edit the entity of a handle (Enter: the last entity's)        Edit (USERI1 1,
;;;                                                                             USERS1 the handle)
;;;   HEBMTEXT    a new multiline Hebrew text                                   Mtext
;;;   HEBREPLACE  find and replace in the texts you select                      Replace
;;;
;;; The add-in reads how to find the entity for Edit from USERI1 (and the handle from USERS1);
;;; the commands set them for the call and put back the values they had. Each command is one
;;; step of the drawing's undo: the line editor writes the text at every key and Replace
;;; writes many texts, and one U takes all of it back.

(vl-load-com)

;; Says at the command line why a call or the command failed; a cancel is only named.
(defun lumo:report (message)
  (if (wcmatch (strcase message) "*CANCEL*,*QUIT*,*EXIT*")
    (princ "\n*Cancel*")
    (princ (strcat "\nLumo: " message))
  )
)

;; Why the object could not be made, with what to do for each cause.
(defun lumo:report-no-object ()
  (princ
    (strcat
      "\nLumo: the add-in \"Lumo.Lumtext\" cannot be started. Either it is not installed"
      " (run install.cmd in the Lumo folder), or its folder was moved or deleted since"
      " (run install.cmd again where the folder is now), or BricsCAD runs as administrator"
      " while Lumo is installed for you alone (start BricsCAD normally, or run"
      " install.cmd /all as administrator), or Windows blocked lumo.dll (unblock it in"
      " its Properties, then run install.cmd again). README.txt in the Lumo folder says more."
    )
  )
)

;; Calls CALL, a function of one argument, with a new Lumo.Lumtext object, and releases the
;; object after. T when the call succeeded; otherwise the failure is reported and the result
;; is nil.
(defun lumo:with-object (call / object result)
  (setq object (vl-catch-all-apply 'vlax-create-object (list "Lumo.Lumtext")))
  (cond
    ((or (null object) (vl-catch-all-error-p object))
     (lumo:report-no-object)
     nil
    )
    (T
     (setq result (vl-catch-all-apply call (list object)))
     (vlax-release-object object)
     (if (vl-catch-all-error-p result)
       (progn (lumo:report (vl-catch-all-error-message result)) nil)
       T
     )
    )
  )
)

;; Sets the system variable NAME to VALUE only when it holds another value: writing even the
;; same value marks the drawing changed, and BricsCAD would ask to save a drawing that a
;; cancelled command never touched.
(defun lumo:set-variable (name value)
  (if (not (equal (getvar name) value))
    (setvar name value)
  )
)

;; The values of the system variables NAMES, as pairs for lumo:restore-variables.
(defun lumo:save-variables (names)
  (mapcar (function (lambda (name) (cons name (getvar name)))) names)
)

(defun lumo:restore-variables (pairs)
  (foreach pair pairs (lumo:set-variable (car pair) (cdr pair)))
)

;; Runs BODY, a function of no arguments, as one step of the drawing's undo, with the system
;; variables of SETTINGS (pairs of name and value) set meanwhile, and then LUMO:CLEANUP (a
;; function of no arguments, or nil). On every way out, the normal end, an error or Esc, it runs,
;; the variables get their values back and the undo group is closed. The result is BODY's.
;; The locals' names are the command's own: the error handler sees the variables of whatever
;; function failed, and a name some other function also uses would find that one's value.
(defun lumo:command (settings body lumo:cleanup / *error* lumo:document lumo:saved lumo:result)
  (setq lumo:document (vla-get-ActiveDocument (vlax-get-acad-object))
        lumo:saved (lumo:save-variables (mapcar 'car settings))
  )
  (vla-StartUndoMark lumo:document)
  (defun *error* (message)
    (if lumo:cleanup (vl-catch-all-apply lumo:cleanup nil))
    (lumo:restore-variables lumo:saved)
    (vla-EndUndoMark lumo:document)
    (lumo:report message)
    (princ)
  )
  (foreach pair settings (lumo:set-variable (car pair) (cdr pair)))
  (setq lumo:result (apply body nil))
  (if lumo:cleanup (apply lumo:cleanup nil))
  (lumo:restore-variables lumo:saved)
  (vla-EndUndoMark lumo:document)
  lumo:result
)

;; lumo:command around one call of the add-in: CALL gets the new Lumo.Lumtext object.
(defun lumo:run (settings call)
  (lumo:command settings (function (lambda () (lumo:with-object call))) nil)
)

;; T when the text style named NAME is annotative: its record carries the application data
;; "AcadAnnotative", whose second integer is 1.
(defun lumo:annotative-style-p (name / record data flags)
  (setq record (if name (tblobjname "STYLE" name)))
  (if record
    (progn
      (setq data (cdr (assoc "AcadAnnotative" (cdr (assoc -3 (entget record '("AcadAnnotative"))))))
            flags (vl-remove-if-not (function (lambda (item) (= (car item) 1070))) data)
      )
      (equal (cadr flags) '(1070 . 1))
    )
  )
)

;; The height of a new text, as the TEXT command gives it: the current style's own height when
;; it has one, else the one the user gives, TEXTSIZE by default; a typed height becomes the
;; next default (TEXTSIZE), as TEXT keeps it. An annotative style's heights are heights on
;; paper: in model space the text is drawn larger by the current annotation scale.
(defun lumo:text-height (point style / height answer scale)
  (cond
    ((and style (< 0.0 (cdr (assoc 40 style)))) (setq height (cdr (assoc 40 style))))
    (T
     (initget 6)
     (setq answer (getdist point (strcat "\nHeight <" (rtos (getvar "TEXTSIZE")) ">: ")))
     (if answer (lumo:set-variable "TEXTSIZE" answer))
     (setq height (getvar "TEXTSIZE"))
    )
  )
  (setq scale (getvar "CANNOSCALEVALUE"))
  (if (and (/= (getvar "CVPORT") 1)
           scale
           (< 0.0 scale)
           (lumo:annotative-style-p (cdr (assoc 2 style)))
      )
    (/ height scale)
    height
  )
)

;; A new single-line text holding STRING at POINT (picked in the current UCS), in the current
;; style STYLE (its table entry) with the style's width, slant and direction, as the TEXT
;; command makes it. Its entity name, or nil when the drawing refused it.
(defun lumo:make-text (point height style string)
  (if
    (entmake
      (list
        '(0 . "TEXT")
        (cons 10 (trans point 1 0))
        (cons 40 height)
        (cons 1 string)
        (cons 7 (cdr (assoc 2 style)))
        (cons 41 (cdr (assoc 41 style)))
        (cons 51 (cdr (assoc 50 style)))
        (cons 71 (cdr (assoc 71 style)))
        (cons 50 (angle '(0.0 0.0 0.0) (getvar "UCSXDIR")))
      )
    )
    (entlast)
  )
)

;; ENTITY and the texts made after it (Next Line in the editor goes on in a copy): each one
;; left empty, as Cancel leaves the text being typed, or still holding BLANK, is erased.
(defun lumo:erase-empty-texts (entity blank / next data)
  (while entity
    (setq next (entnext entity)
          data (entget entity)
    )
    (if (and data
             (= (cdr (assoc 0 data)) "TEXT")
             (member (cdr (assoc 1 data)) (list "" blank))
        )
      (entdel entity)
    )
    (setq entity next)
  )
)

;; A handle from the user, the last entity's by default; nil (after a line that says why) when
;; no entity of the drawing has it. handent also finds an erased entity, which entget then
;; does not give.
(defun lumo:ask-handle (/ newest default answer found)
  (setq newest (entlast)
        default (if newest (cdr (assoc 5 (entget newest))) "")
  )
  (setq answer
    (getstring
      (if (= default "")
        "\nHandle of the text to edit: "
        (strcat "\nHandle of the text to edit <" default ">: ")
      )
    )
  )
  (if (= answer "") (setq answer default))
  (setq found (if (/= answer "") (handent answer)))
  (cond
    ((= answer "") (princ "\nLumo: no handle given.") nil)
    ((null found) (princ (strcat "\nLumo: no entity of this drawing has the handle " answer ".")) nil)
    ((null (entget found)) (princ (strcat "\nLumo: the entity with the handle " answer " was erased.")) nil)
    (T (strcase answer))
  )
)

;; HEBTEXT: a new text, typed in the add-in's line editor. The text is placed empty (or with a
;; blank, where the drawing takes no empty text) and its handle goes to Newtext; a text that is
;; empty when the command ends, however it ends (Cancel in the editor, Esc, an error), is erased
;; again. Its locals are named for HEBTEXT alone, since the cleanup reads them from wherever
;; the command stopped.
(defun c:HEBTEXT (/ hebtext:point hebtext:style hebtext:height hebtext:blank hebtext:placed hebtext:handle)
  (setq hebtext:point (getpoint "\nStart point of the Hebrew text: "))
  (if hebtext:point
    (lumo:command
      nil
      (function
        (lambda ()
          (setq hebtext:style (tblsearch "STYLE" (getvar "TEXTSTYLE"))
                hebtext:height (lumo:text-height hebtext:point hebtext:style)
                hebtext:blank ""
                hebtext:placed (lumo:make-text hebtext:point hebtext:height hebtext:style hebtext:blank)
          )
          (if (null hebtext:placed)
            (setq hebtext:blank " "
                  hebtext:placed (lumo:make-text hebtext:point hebtext:height hebtext:style hebtext:blank)
            )
          )
          (if hebtext:placed
            (progn
              (setq hebtext:handle (cdr (assoc 5 (entget hebtext:placed))))
              (lumo:with-object
                (function (lambda (lumo) (vlax-invoke-method lumo "Newtext" hebtext:handle)))
              )
            )
            (princ "\nLumo: the drawing took no new text here.")
          )
        )
      )
      (function (lambda () (lumo:erase-empty-texts hebtext:placed hebtext:blank)))
    )
  )
  (princ)
)

;; HEBEDIT: the add-in asks for the text, attribute, block or multiline text to edit.
(defun c:HEBEDIT ()
  (lumo:run '(("USERI1" . 0)) (function (lambda (lumo) (vlax-invoke-method lumo "Edit"))))
  (princ)
)

;; HEBATT: the add-in asks for an attribute, picked inside its block.
(defun c:HEBATT ()
  (lumo:run '(("USERI1" . 2)) (function (lambda (lumo) (vlax-invoke-method lumo "Edit"))))
  (princ)
)

;; HEBHANDLE: edits the entity of a handle without a pick; Enter takes the last entity.
(defun c:HEBHANDLE (/ hebhandle:handle)
  (setq hebhandle:handle (lumo:ask-handle))
  (if hebhandle:handle
    (lumo:run
      (list (cons "USERI1" 1) (cons "USERS1" hebhandle:handle))
      (function (lambda (lumo) (vlax-invoke-method lumo "Edit")))
    )
  )
  (princ)
)

;; HEBMTEXT: the add-in asks for the corner and the line height, then opens its editor.
(defun c:HEBMTEXT ()
  (lumo:run nil (function (lambda (lumo) (vlax-invoke-method lumo "Mtext"))))
  (princ)
)

;; HEBREPLACE: the add-in asks for the texts, then opens its find-and-replace editor.
(defun c:HEBREPLACE ()
  (lumo:run nil (function (lambda (lumo) (vlax-invoke-method lumo "Replace"))))
  (princ)
)

(princ "\nLumo commands: HEBTEXT, HEBEDIT, HEBATT, HEBHANDLE, HEBMTEXT, HEBREPLACE.")
(princ)
